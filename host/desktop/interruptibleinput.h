// A descriptor (the drive protocol's standard input) as a stream whose wait
// for more input gives way to a stop signal: once one comes, the input ends.
#pragma once

#include <streambuf>

class InterruptibleInput : public std::streambuf {
public:
    explicit InterruptibleInput(int fd) : fd_(fd) {}

protected:
    int_type underflow() override;

private:
    int fd_;
    char buffer_[4096];
};
