// The bounds every reader of the host's own inputs keeps: the settings, the
// recorder and its replay, and the drive commands.
#pragma once

#include <cstddef>
#include <cstdint>

/// Wall clocks are seconds since 1970, up to some 35,000 years on.
constexpr int64_t kMaxEpoch = int64_t(1) << 40;
/// A recorded run lasts at most a day of frames at 60 a second.
constexpr int64_t kMaxRunFrames = int64_t(24) * 60 * 60 * 60;
/// A private file larger than this is not the game's state and is not recorded.
constexpr size_t kMaxRecordedFile = 1 << 20;
/// A recording line holds at most one recorded file in hexadecimal, with its name.
constexpr size_t kMaxRecordingLine = 2 * kMaxRecordedFile + 64 * 1024;
/// A whole recording: some hours of play and a few downloads.
constexpr size_t kMaxRecordingBytes = size_t(64) << 20;
/// A drive command line; a longer one is answered with an error and dropped.
constexpr size_t kMaxDriveLine = 64 * 1024;
