// The drive protocol: one command a line in, one JSON answer a line out, over
// a game with a virtual clock of 1/60 s per frame (headless, or in a window).
#pragma once

#include "gamehost.h"

#include "eng/output.h"

#include <optional>
#include <string>
#include <vector>

class LineInput;

class DriveSession {
public:
    /// Drives `host`, whose frames are drawn into `output`; a window's own
    /// input is taken each frame as well.
    DriveSession(GameHost& host, eng::Output& output);

    /// Runs one command line and returns its answer (no line feed).
    std::string execute(const std::string& line);
    /// Reads the next command line from `in` and runs it; nothing at the end
    /// of input. A line too long to be a command is dropped with an error.
    std::optional<std::string> answerNext(LineInput& in);
    /// True once `quit` ran, the game asked to leave or a stop signal came.
    bool finished() const { return quit_ || host_.exitRequested(); }

private:
    struct Words;
    std::string run(const Words& w);
    std::string step(int64_t frames);
    std::string touch(const Words& w);
    std::string key(const Words& w);
    std::string hostReport(const Words& w);
    std::string shot(const Words& w);
    std::string tree() const;
    std::string messages();
    std::string audio() const;
    std::string files() const;
    std::string downloads();

    GameHost& host_;
    eng::Output& output_;
    eng::InputHandlers input_;
    bool quit_ = false;
};
