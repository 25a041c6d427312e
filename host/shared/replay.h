// Playing a recording back: the private files it started with, then each
// recorded input handed to the host before the frame it came before.
#pragma once

#include "gamehost.h"
#include "recording.h"

#include "eng/output.h"

#include <string>

/// The folder a replay plays in: a new one of its own, removed when the
/// replay ends, unless the storage was named (then it stays as it is left).
class ReplayFolder {
public:
    ReplayFolder() = default;
    ~ReplayFolder();
    ReplayFolder(const ReplayFolder&) = delete;
    ReplayFolder& operator=(const ReplayFolder&) = delete;

    /// Makes the folder; false when it cannot be made.
    bool make();
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

/// Loads the recording `settings.replayFile` names and takes its settings; its
/// storage is `folder`, made now, unless that is null (the storage was named),
/// so a replay never overwrites a player's files; the recorded private files
/// are put there. False with `error` on failure.
bool prepareReplay(Settings& settings, ReplayFolder* folder, Recording& recording, std::string& error);

/// Puts a file a download left back under `privateDir`; false for a path a
/// recording may not hold, or when it cannot be written.
bool putRecordedFile(const input::Put& file, const std::string& privateDir);

/// Puts the recorded private files into `privateDir`; false if one cannot be written.
bool restoreRecordedFiles(const Recording& recording, const std::string& privateDir);

/// A recording played on a started host (frames drawn into `output`) a slice
/// at a time, so that a page can play a long one between its animation
/// frames; its inputs are read from its file as they come.
class ReplayPlayer {
public:
    ReplayPlayer(const Recording& recording, GameHost& host, eng::Output& output);

    /// Plays on for at most `steps` steps, each one input or one frame, so
    /// that millions of inputs at one frame make slices too; false once the
    /// replay is over: at its last frame, when the game left, or at an input
    /// it cannot replay (then error() says which).
    bool play(int64_t steps);
    const std::string& error() const { return error_; }

private:
    bool readInput();

    const Recording& recording_;
    GameHost& host_;
    eng::Output& output_;
    RecordingLines lines_;
    bool pending_ = false; // an input read and not yet played
    int64_t frame_ = 0;
    std::string input_;
    std::string error_;
};

/// Plays `recording` on the started `host` up to its last frame; false with
/// `error` at an input it cannot replay.
bool playRecording(const Recording& recording, GameHost& host, eng::Output& output, std::string& error);
