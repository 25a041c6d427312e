// Playing a recording back: the private files it started with, then each
// recorded input handed to the host before the frame it came before.
#pragma once

#include "gamehost.h"
#include "recording.h"

#include "eng/output.h"

#include <string>

/// Loads the recording `settings.replayFile` names and takes its settings; its
/// storage is a new directory unless `storageNamed`, so a replay never
/// overwrites a player's files; the recorded private files are put there.
/// False with `error` on failure.
bool prepareReplay(Settings& settings, bool storageNamed, Recording& recording, std::string& error);

/// Puts the recorded private files into `privateDir`; false if one cannot be written.
bool restoreRecordedFiles(const Recording& recording, const std::string& privateDir);

/// A recording played on a started host a slice at a time, so that a page can
/// play a long one between its animation frames.
class ReplayRun {
public:
    ReplayRun(const Recording& recording, GameHost& host, eng::Output& output)
        : recording_(recording), host_(host), output_(output), done_(host.exitRequested())
    {}

    /// Plays at most `steps` more steps, each an input handed to the host or
    /// a frame (drawn into the output); false with `error` at an input it
    /// cannot read.
    bool play(int64_t steps, std::string& error);
    /// The recording's last frame, or the game's exit, is reached.
    bool done() const { return done_; }

private:
    const Recording& recording_;
    GameHost& host_;
    eng::Output& output_;
    size_t next_ = 0; // the first input not handed over yet
    bool done_;
};

/// Plays `recording` on the started `host` (frames drawn into `output`) up to
/// its last frame; false with `error` at an input it cannot read.
bool playRecording(const Recording& recording, GameHost& host, eng::Output& output, std::string& error);
