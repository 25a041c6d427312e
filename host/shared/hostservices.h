// What the host does for the game's outgoing messages, behind one interface so
// the window, headless mode and tests can each supply their own.
#pragma once

#include <string>

class HostServices {
public:
    virtual ~HostServices() = default;
    /// A message box for the player; must return at once (headless: a log line).
    virtual void showMessageBox(const std::string& title, const std::string& text) = 0;
    virtual void setClipboard(const std::string& text) = 0;
    /// Ends the program cleanly once the current work is answered.
    virtual void requestExit() = 0;
    virtual void startDownload(const std::string& url, const std::string& path) = 0;
    virtual void cancelDownload(const std::string& url) = 0;
    /// One line for the log (standard error).
    virtual void log(const std::string& line) = 0;
    /// Hands a text to whatever the platform shares with: the clipboard unless it has more.
    virtual void share(const std::string& text) { setClipboard(text); }
    /// Where the game runs, for the log's words: "on a desktop", "in the page".
    virtual const char* where() const { return "on a desktop"; }
    /// Shows a store page (the address is logged already); a platform that cannot does nothing.
    virtual void openStore(const std::string&) {}
};
