// Waiting on a child process with a deadline: its output read until it closes
// it, its end reaped, and killed when it runs past the deadline.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>

using Clock = std::chrono::steady_clock;

/// Waits for `fd` to be readable or `deadline`; false at the deadline.
bool waitReadable(int fd, Clock::time_point deadline);

/// What `fd` gives until it is closed, at most `maxBytes` (then it stops);
/// false at the deadline.
bool readUntilClosed(int fd, Clock::time_point deadline, size_t maxBytes, std::string& out);

/// Reads exactly `size` bytes into `out`; false at the deadline or when `fd` closes first.
bool readExactly(int fd, Clock::time_point deadline, size_t size, std::string& out);

/// Sends all of `size` bytes to the socket `fd`; false when it is closed.
bool sendAll(int fd, const void* data, size_t size);

/// The child's wait status; it is killed when it has not ended by `deadline`
/// (then `killed`).
int reap(pid_t pid, Clock::time_point deadline, bool& killed);
