// The host's inputs in words: each input of a run as the recorder writes it
// and the replay reads it back, and the bounds every reader of the host's own
// inputs keeps (the settings, recordings and the drive commands).
#pragma once

#include "downloader.h"

#include "eng/events.h"
#include "eng/geometry.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

/// Wall clocks are seconds since 1970, up to some 35,000 years on.
constexpr int64_t kMaxEpoch = int64_t(1) << 40;
/// Touch ids a phone tells apart.
constexpr int kMaxFinger = 9;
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

namespace input {

struct Touch {
    eng::TouchPhase phase;
    int finger;
    eng::Vec2 at;
};
struct Key {
    int code;
    bool pressed;
};
/// A window key by name (the play keys).
struct NamedKey {
    std::string name;
    bool pressed;
};
struct Background {};
struct Foreground {};
/// The surface was created again.
struct Recreate {};
struct Clock {
    int64_t epoch;
};
/// The game's message-box facility sent (title, text).
struct Outgoing {
    std::string title, text;
};
struct Message {
    int id, value;
    std::string text;
};
/// A download report; `listed`: it came from the downloader, not a drive command.
struct Report {
    DownloadReport report;
    bool listed;
};
/// A file a download left, by its path in the private directory.
struct Put {
    std::string path, bytes;
};

} // namespace input

using HostInput =
    std::variant<input::Touch, input::Key, input::NamedKey, input::Background, input::Foreground, input::Recreate,
                 input::Clock, input::Outgoing, input::Message, input::Report, input::Put>;

/// The input as one line of words.
std::string formatInput(const HostInput& input);
/// The input a line of formatInput stands for; nothing when the line is not
/// one, or a value is out of bounds.
std::optional<HostInput> parseInput(const std::string& line);

/// Text as one word: bytes outside printable ASCII, '%' and space as %XX.
std::string recordWord(const std::string& text);
/// The text of a word made by recordWord.
std::string recordText(const std::string& word);
