// Recordings of a run: the settings, the clock at start, the private files the
// game found and every input with the number of frames run before it, so that
// a headless replay ends in exactly the same state.
#pragma once

#include "settings.h"

#include <cstdint>
#include <cstdio>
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
    /// frames (a finished game is sent to the world boards with it).
    std::string sofar(int64_t endFrame) const;

private:
    void write(const std::string& line);

    std::string path_;
    std::FILE* file_ = nullptr;
    int64_t last_ = 0;
};

/// A recording read back.
struct Recording {
    int width = 0, height = 0;
    int64_t epoch = 0;
    std::string packageName, userId, resourcesDir, storeUrl;
    std::string contentDigest; // of the resources it was played with; empty in older recordings
    std::vector<std::pair<std::string, std::string>> files; // private files at start: name, bytes
    std::vector<std::pair<int64_t, std::string>> inputs;    // frame, input line
    int64_t endFrame = 0;                                   // frames the run lasted

    /// Reads `path`; false with `error` when it is not a recording.
    bool load(const std::string& path, std::string& error);
    /// The settings to replay with: the recorded ones over `base` (storage and
    /// the writable directory stay the base's; downloads are not fetched again).
    Settings settings(Settings base) const;

private:
    bool readLine(const std::string& line);
};
