// Appends analytics lines stamped with the game's wall clock.
#include "analyticslog.h"

#include "gameclock.h"
#include "json.h"

#include <fstream>

// Turns pages and events into JSON objects, one per line of the log. page() and event() build an
// object without its closing brace, and append() adds the time and closes it.
AnalyticsLog::AnalyticsLog(std::string path) : path_(std::move(path)) {}

bool AnalyticsLog::page(const std::string& name)
{
    return append("{\"kind\":\"page\",\"name\":" + jsonString(name));
}

bool AnalyticsLog::event(const std::string& text)
{
    auto first = text.find(',');
    auto second = first == std::string::npos ? first : text.find(',', first + 1);
    // With fewer than two commas the whole text is kept as the name; "a,b,c,d" gives a, b and
    // "c,d".
    if (second == std::string::npos)
        return append("{\"kind\":\"event\",\"name\":" + jsonString(text) + ",\"malformed\":true");
    return append("{\"kind\":\"event\",\"name\":" + jsonString(text.substr(0, first)) +
                  ",\"key\":" + jsonString(text.substr(first + 1, second - first - 1)) +
                  ",\"value\":" + jsonString(text.substr(second + 1)));
}

bool AnalyticsLog::append(const std::string& line)
{
    std::ofstream out(path_, std::ios::app);
    out << line << ",\"time\":" << GameClock::Now() << "}\n";
    // Flushing first makes a failed write show in the result.
    return bool(out.flush());
}
