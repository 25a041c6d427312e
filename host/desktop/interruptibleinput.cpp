// Reading waits in poll on the input and on the stop signals' descriptor.
#include "interruptibleinput.h"

#include "stopsignals.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

// Refills the stream's buffer: it sleeps until input or a stop signal comes, reads what is there,
// and ends the input on a stop, a refusal to keep waiting, a failure or the real end.
InterruptibleInput::int_type InterruptibleInput::underflow()
{
    while (!stopSignalled()) {
        pollfd waits[] = {{fd_, POLLIN, 0}, {stopSignalDescriptor(), POLLIN, 0}};
        int ready = poll(waits, 2, keepWaiting_ ? checkEveryMs_ : -1);
        if (ready < 0 && errno == EINTR)
            continue;
        // poll returns 0 only after a timeout, which is set only when keepWaiting_ holds a
        // function to call.
        if (ready < 0 || (ready == 0 && !keepWaiting_()))
            break;
        if (ready == 0)
            continue;
        if (waits[1].revents)
            break;
        ssize_t got = read(fd_, buffer_, sizeof buffer_);
        if (got > 0) {
            setg(buffer_, buffer_, buffer_ + got);
            return traits_type::to_int_type(buffer_[0]);
        }
        if (got == 0 || (errno != EINTR && errno != EAGAIN))
            break;
    }
    return traits_type::eof();
}
