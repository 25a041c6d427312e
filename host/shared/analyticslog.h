// Analytics on the desktop: each page and event becomes one JSON line
// appended to a log file in the private directory.
#pragma once

#include "hostrequest.h"

#include <string>

class AnalyticsLog {
public:
    explicit AnalyticsLog(std::string path);

    /// A page (screen) was shown.
    bool page(const std::string& name);
    bool event(const Request::AnalyticsEvent& event);
    /// An event text that holds no key and value.
    bool malformedEvent(const std::string& text);

private:
    bool append(const std::string& line);
    std::string path_;
};
