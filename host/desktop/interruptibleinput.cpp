// Reading waits in poll on the input and on the stop signals' descriptor.
#include "interruptibleinput.h"

#include "stopsignals.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

std::string_view InterruptibleInput::more()
{
    while (!stopSignalled()) {
        pollfd waits[] = {{fd_, POLLIN, 0}, {stopSignalDescriptor(), POLLIN, 0}};
        int ready = poll(waits, 2, keepWaiting_ ? checkEveryMs_ : -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || (ready == 0 && !keepWaiting_()))
            break;
        if (ready == 0)
            continue;
        if (waits[1].revents)
            break;
        ssize_t got = read(fd_, buffer_, sizeof buffer_);
        if (got > 0)
            return {buffer_, size_t(got)};
        if (got == 0 || (errno != EINTR && errno != EAGAIN))
            break;
    }
    return {};
}
