// The page's services for the game's outgoing messages: the shared files,
// downloads and More/, with the page's own message card, clipboard, sharing,
// store tab and leaving card.
#pragma once

#include "gamehostservices.h"

class WebServices : public GameHostServices {
public:
    using GameHostServices::GameHostServices;

    void showMessageBox(const std::string& title, const std::string& text) override;
    void setClipboard(const std::string& text) override;
    /// The browser's share sheet where there is one, else the clipboard.
    void share(const std::string& text) override;
    const char* where() const override { return "in the page"; }
    /// In a new tab.
    void openStore(const std::string& url) override;
    /// The game stops and the page shows its "thanks for playing" card.
    void requestExit() override;
};
