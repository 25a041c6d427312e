// The outgoing host channel.
#include "hostbridge.h"

#include "hostwords.h"

#include "eng/messagebox.h"

// Turns game events into title and text pairs for the message-box call. Shares and advertisement
// requests go through SendHostCommand, while the analytics calls use titles of their own and join
// their fields with commas.
void SendHostCommand(const std::string& command, const std::string& param)
{
    eng::showMessageBox(HostWords::kCommand, param.empty() ? command : command + HostWords::kSeparator + param);
}

std::string FrogCount(int count)
{
    return std::to_string(count) + (count == 1 ? " frog" : " frogs");
}

std::string ShareSentence(int score)
{
    return "I have beaten " + FrogCount(score) + ", could you beat me?";
}

void ShareText(const std::string& text, const std::string& more)
{
    // With extra text the message holds two separators: "share", separator, text, separator, more.
    // The first one ends the command word.
    SendHostCommand("share", more.empty() ? text : text + HostWords::kSeparator + more);
}

void ShareScore(int score, const std::string& more)
{
    ShareText(ShareSentence(score), more);
}

AdCtrlProxy* AdCtrlProxy::Instance()
{
    static AdCtrlProxy proxy;
    return &proxy;
}

void AdCtrlProxy::Enable(bool on)
{
    SendHostCommand(on ? "show_ad" : "hide_ad", "");
}

void AdCtrlProxy::ShowFullAD()
{
    SendHostCommand("show_fullad", "");
}

namespace Analytics {

void Page(const char* name)
{
    eng::showMessageBox(HostWords::kAnalyticsPage, name);
}

void Event(const char* name, const std::string& key, const std::string& value)
{
    eng::showMessageBox(HostWords::kAnalyticsEvent, std::string(name) + "," + key + "," + value);
}

void Event(const char* name, int key, const std::string& value)
{
    // The converted key is a std::string, which selects the overload above instead of calling this
    // one again.
    Event(name, std::to_string(key), value);
}

} // namespace Analytics
