// Recordings of a run: the settings, the clock at start, the private files the
// game found and every input with the number of frames run before it, so that
// a headless replay ends in exactly the same state.
#pragma once

#include "outsidetext.h"
#include "settings.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

/// Writes a recording as the run goes; every line is flushed at once, so a
/// run that crashes still leaves its inputs.
class Recorder {
public:
    /// Opens `path` and writes the header; false when the file cannot be written.
    bool open(const std::string& path, const Settings& settings, int width, int height, int64_t epoch);
    ~Recorder();

    /// One input (a line of words, see recording.cpp) before frame `frame` + 1.
    void input(int64_t frame, const std::string& line);
    /// The run has got this far (written once a second of frames).
    void reached(int64_t frame);
    /// Every file under `root`/`under` as "put" inputs: what a download left,
    /// which a replay cannot fetch again.
    void files(int64_t frame, const std::string& root, const std::string& under);
    /// The recording so far, ended as if the run stopped after `endFrame`
    /// frames (a finished game is sent to the world boards with it); empty
    /// past the size a replay takes.
    std::string sofar(int64_t endFrame) const;

private:
    void write(const std::string& line);

    std::string path_;
    std::FILE* file_ = nullptr;
    int64_t last_ = 0;
};

/// Whether a recording may name `path` (relative to the private folder): a
/// file of the private folder itself, or one under its "More/", with no ".."
/// and no control byte. Nothing a recording names reaches outside its folder.
bool isRecordablePath(const std::string& path);

/// The lines of a recording file, one at a time: bounded in length and in
/// total, each named by its place for an error.
class RecordingLines {
public:
    /// Opens the regular file `path` and reads its first line; false with
    /// `error` when it is not a recording.
    bool open(const std::string& path, std::string& error);
    /// The next line into `line`; false at the end, or with `error` set at a
    /// line past the bounds.
    bool next(std::string& line, std::string& error);
    /// "PATH:N: " for the line read last.
    std::string where() const;

private:
    std::string path_;
    std::unique_ptr<DescriptorInput> in_;
    size_t total_ = 0;
    int number_ = 0;
};

/// A recording read back: its header and the private files it started with.
/// Its inputs stay in the file and are read again as the replay goes, so a
/// replay holds one input at a time, whatever the recording's length.
struct Recording {
    std::string path;
    int width = 0, height = 0;
    int64_t epoch = 0;
    std::string packageName, userId, storeUrl;
    std::string contentDigest; // of the resources it was played with; empty in older recordings
    std::vector<std::pair<std::string, std::string>> files; // private files at start: name, bytes
    int64_t endFrame = 0;                                   // frames the run lasted

    /// Reads `path` whole once, checking every line (its inputs included);
    /// false with `error`, naming the line, when it is not a recording or
    /// names anything outside the folder it plays in.
    bool load(const std::string& path, std::string& error);
    /// The settings to replay with: the recorded ones over `base` (storage,
    /// resources and the writable directory stay the base's; downloads are not
    /// fetched again).
    Settings settings(Settings base) const;

private:
    bool readLine(const std::string& line, int64_t& lastFrame, std::string& error);
};

/// One "@F INPUT" line of a recording; false for any other line.
bool recordedInput(const std::string& line, int64_t& frame, std::string& input);
/// Whether `input` is a host input a recording may hold (its paths checked).
bool isRecordableInput(const std::string& input);
