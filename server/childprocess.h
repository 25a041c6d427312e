// Waiting on a child process with a deadline: its output read until it closes
// it, its end reaped, and killed when it runs past the deadline.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>

/// A moment on the steady clock by which a wait ends.
using Deadline = std::chrono::steady_clock::time_point;

/// The moment `seconds` from now.
inline Deadline deadlineAfter(int seconds)
{
    return std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
}

/// Waits for `fd` to be readable or `deadline`; false at the deadline.
bool waitReadable(int fd, Deadline deadline);

/// What `fd` gives until it is closed or has given more than `maxBytes`
/// (some of it past them); false at the deadline.
bool readUntilClosed(int fd, Deadline deadline, size_t maxBytes, std::string& out);

/// Reads exactly `size` bytes into `out`; false at the deadline or when `fd` closes first.
bool readExactly(int fd, Deadline deadline, size_t size, std::string& out);

/// Sends all of `size` bytes to the socket `fd`; false when it is closed.
bool sendAll(int fd, const void* data, size_t size);

/// The child's wait status; it is killed when it has not ended by `deadline`
/// (then `killed`).
int reap(pid_t pid, Deadline deadline, bool& killed);
