// A descriptor (the drive protocol's standard input) read in lines, whose wait
// for more input gives way to a stop signal: once one comes, the input ends.
#pragma once

#include "outsidetext.h"

#include <functional>
#include <utility>

class InterruptibleInput : public LineInput {
public:
    /// While no input comes, `keepWaiting` (when given) is asked every
    /// `checkEveryMs`; false ends the input as a stop signal does.
    explicit InterruptibleInput(int fd, std::function<bool()> keepWaiting = {}, int checkEveryMs = 100)
        : fd_(fd), keepWaiting_(std::move(keepWaiting)), checkEveryMs_(checkEveryMs)
    {}

protected:
    std::string_view more() override;

private:
    int fd_;
    std::function<bool()> keepWaiting_;
    int checkEveryMs_;
    char buffer_[4096];
};
