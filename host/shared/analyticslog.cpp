// Appends analytics lines stamped with the game's wall clock.
#include "analyticslog.h"

#include "gameclock.h"
#include "json.h"

#include "eng/fileutils.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

// Turns pages and events into JSON objects, one per line of the log. page() and event() build an
// object without its closing brace, and append() adds the time and closes it.
AnalyticsLog::AnalyticsLog(std::string path) : path_(std::move(path)) {}

bool AnalyticsLog::page(const std::string& name)
{
    return append("{\"kind\":\"page\",\"name\":" + jsonString(name));
}

bool AnalyticsLog::event(const Request::AnalyticsEvent& event)
{
    return append("{\"kind\":\"event\",\"name\":" + jsonString(event.name) + ",\"key\":" + jsonString(event.key) +
                  ",\"value\":" + jsonString(event.value));
}

bool AnalyticsLog::malformedEvent(const std::string& text)
{
    return append("{\"kind\":\"event\",\"name\":" + jsonString(text) + ",\"malformed\":true");
}

// Only onto a regular file of its own: a link, a FIFO or a device in its
// place is taken away (never what it points at) and a new log begun.
bool AnalyticsLog::append(const std::string& line)
{
    using eng::FileUtils;
    constexpr int flags = O_WRONLY | O_APPEND | O_CREAT;
    std::string why;
    int fd = FileUtils::openRegularFile(path_, flags, FileUtils::Links::Refuse, &why);
    if (fd < 0 && ::unlink(path_.c_str()) == 0) {
        std::fprintf(stderr, "pondaria: %s: %s, a new log begins\n", path_.c_str(), why.c_str());
        fd = FileUtils::openRegularFile(path_, flags, FileUtils::Links::Refuse);
    }
    if (fd < 0)
        return false;
    std::string text = line + ",\"time\":" + std::to_string(GameClock::Now()) + "}\n";
    bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    return ::close(fd) == 0 && written;
}
