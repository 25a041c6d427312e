// The outgoing channel to the host: commands, advertisement requests and
// analytics, each sent as a (title, text) pair over the message-box facility.
#pragma once

#include <string>

/// Title "@cmd@": the command word, then the separator 0x01 0x02 and the
/// parameter when the parameter is not empty.
void SendHostCommand(const std::string& command, const std::string& param);

/// "<count> frogs", or "1 frog".
std::string FrogCount(int count);
/// "I have beaten <score> frogs, could you beat me?"
std::string ShareSentence(int score);
/// Command "share" with `text`, followed by the separator and `more` when
/// `more` is not empty.
void ShareText(const std::string& text, const std::string& more);
/// ShareText of the score's sentence.
void ShareScore(int score, const std::string& more);

/// Turns advertisement requests into host commands.
class AdCtrlProxy {
public:
    static AdCtrlProxy* Instance();

    /// "show_ad" when on, "hide_ad" when off.
    void Enable(bool on);
    /// "show_fullad".
    void ShowFullAD();

private:
    AdCtrlProxy() = default;
};

namespace Analytics {

/// Title "@analytics_page@" with the page name.
void Page(const char* name);
/// Title "@analytics_event@" with "name,key,value".
void Event(const char* name, const std::string& key, const std::string& value);
/// The key in decimal.
void Event(const char* name, int key, const std::string& value);

} // namespace Analytics
