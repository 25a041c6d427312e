// Appends analytics lines stamped with the game's wall clock.
#include "analyticslog.h"

#include "gameclock.h"
#include "json.h"

#include "eng/fileutils.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

AnalyticsLog::AnalyticsLog(std::string path) : path_(std::move(path)) {}

bool AnalyticsLog::page(const std::string& name)
{
    return append("{\"kind\":\"page\",\"name\":" + jsonString(name));
}

bool AnalyticsLog::event(const std::string& text)
{
    auto first = text.find(',');
    auto second = first == std::string::npos ? first : text.find(',', first + 1);
    if (second == std::string::npos)
        return append("{\"kind\":\"event\",\"name\":" + jsonString(text) + ",\"malformed\":true");
    return append("{\"kind\":\"event\",\"name\":" + jsonString(text.substr(0, first)) +
                  ",\"key\":" + jsonString(text.substr(first + 1, second - first - 1)) +
                  ",\"value\":" + jsonString(text.substr(second + 1)));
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
