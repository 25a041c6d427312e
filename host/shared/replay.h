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
/// False (with one log line) on failure.
bool prepareReplay(Settings& settings, bool storageNamed, Recording& recording);

/// Puts the recorded private files into `privateDir`; false if one cannot be written.
bool restoreRecordedFiles(const Recording& recording, const std::string& privateDir);

/// Plays `recording` on the started `host` (frames drawn into `output`) up to
/// its last frame; false with `error` at an input it cannot read.
bool playRecording(const Recording& recording, GameHost& host, eng::Output& output, std::string& error);
