// Playing a recording back: the private files it started with, then each
// recorded input handed to the host before the frame it came before.
#pragma once

#include "gamehost.h"
#include "recording.h"

#include "eng/output.h"

#include <string>

/// Puts the recorded private files into `privateDir`; false if one cannot be written.
bool restoreRecordedFiles(const Recording& recording, const std::string& privateDir);

/// Plays `recording` on the started `host` (frames drawn into `output`) up to
/// its last frame; false with `error` at an input it cannot read.
bool playRecording(const Recording& recording, GameHost& host, eng::Output& output, std::string& error);
