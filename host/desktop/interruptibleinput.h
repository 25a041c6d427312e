// A descriptor (the drive protocol's standard input) as a stream whose wait
// for more input gives way to a stop signal: once one comes, the input ends.
#pragma once

#include <functional>
#include <streambuf>
#include <utility>

class InterruptibleInput : public std::streambuf {
public:
    /// While no input comes, `keepWaiting` (when given) is asked every
    /// `checkEveryMs`; false ends the input as a stop signal does.
    explicit InterruptibleInput(int fd, std::function<bool()> keepWaiting = {}, int checkEveryMs = 100)
        : fd_(fd), keepWaiting_(std::move(keepWaiting)), checkEveryMs_(checkEveryMs)
    {}

protected:
    int_type underflow() override;

private:
    int fd_;
    std::function<bool()> keepWaiting_;
    int checkEveryMs_;
    char buffer_[4096];
};
