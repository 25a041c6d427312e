// The services of the desktop's window: the shared ones, with message boxes
// drawn over the scene and SDL's clipboard.
#pragma once

#include "gamehostservices.h"
#include "messageoverlay.h"

class DesktopServices : public GameHostServices {
public:
    using GameHostServices::GameHostServices;

    void showMessageBox(const std::string& title, const std::string& text) override;
    void setClipboard(const std::string& text) override;
    /// The boxes take the window's input while one shows.
    eng::InputHandlers inFront(eng::InputHandlers game) override { return boxes_.inFront(std::move(game)); }
    MessageOverlay* boxes() override { return &boxes_; }

private:
    MessageOverlay boxes_;
};
