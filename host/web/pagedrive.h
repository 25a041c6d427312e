// The drive protocol in the page: the desktop's commands and answers, with
// `shot` answering its picture as a PNG data URL instead of writing a file.
#pragma once

#include "drive.h"

#include <string>

class PageDrive {
public:
    PageDrive(GameHost& host, eng::Output& output) : session_(host, output), host_(host), output_(output) {}

    /// Runs one command line and returns its JSON answer.
    std::string execute(const std::string& line);
    bool finished() const { return session_.finished(); }

private:
    std::string shot();

    DriveSession session_;
    GameHost& host_;
    eng::Output& output_;
};
