// Analytics on the desktop: each page and event becomes one JSON line
// appended to a log file in the private directory.
#pragma once

#include <string>

class AnalyticsLog {
public:
    explicit AnalyticsLog(std::string path);

    /// A page (screen) was shown.
    bool page(const std::string& name);
    /// An event: the text "name,key,value" the game sends; key and value are
    /// split at the first two commas (a value may hold commas of its own).
    bool event(const std::string& text);

private:
    bool append(const std::string& line);
    std::string path_;
};
