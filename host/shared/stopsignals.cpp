// The stop signals through a flag and a pipe: both are safe to touch in a
// signal handler, whichever thread it runs on.
#include "stopsignals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t signalled = 0;
int wakeRead = -1, wakeWrite = -1;

void onStopSignal(int)
{
    int saved = errno;
    signalled = 1;
    if (wakeWrite >= 0) {
        [[maybe_unused]] ssize_t written = write(wakeWrite, "", 1);
    }
    errno = saved;
}

} // namespace

void catchStopSignals()
{
    int ends[2];
    if (wakeRead < 0 && pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        wakeRead = ends[0];
        wakeWrite = ends[1];
    }
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool stopSignalled()
{
    return signalled != 0;
}

int stopSignalDescriptor()
{
    return wakeRead;
}
