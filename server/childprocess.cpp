// Waits by poll, and on a child's end by its pidfd.
#include "childprocess.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

bool waitReadable(int fd, Deadline deadline)
{
    for (;;) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        int ready = poll(&p, 1, int(left));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

namespace {

constexpr size_t kChunk = 4096;

// Appends what one read gives, at most `most` bytes: its count, 0 at the end, -1 on an error.
ssize_t readSome(int fd, size_t most, std::string& out)
{
    char buffer[kChunk];
    for (;;) {
        ssize_t got = read(fd, buffer, std::min(most, sizeof buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got > 0)
            out.append(buffer, size_t(got));
        return got;
    }
}

} // namespace

bool readUntilClosed(int fd, Deadline deadline, size_t maxBytes, std::string& out)
{
    while (waitReadable(fd, deadline))
        if (readSome(fd, kChunk, out) <= 0 || out.size() > maxBytes)
            return true;
    return false;
}

bool readExactly(int fd, Deadline deadline, size_t size, std::string& out)
{
    out.clear();
    while (out.size() < size)
        if (!waitReadable(fd, deadline) || readSome(fd, size - out.size(), out) <= 0)
            return false;
    return true;
}

bool sendAll(int fd, const void* data, size_t size)
{
    auto bytes = static_cast<const char*>(data);
    while (size > 0) {
        // A closed end is an answer, not a signal that ends this process.
        ssize_t sent = send(fd, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes += sent;
        size -= size_t(sent);
    }
    return true;
}

int reap(pid_t pid, Deadline deadline, bool& killed)
{
    int process = int(syscall(SYS_pidfd_open, pid, 0));
    killed = process < 0 || !waitReadable(process, deadline);
    if (killed)
        kill(pid, SIGKILL);
    if (process >= 0)
        close(process);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}
