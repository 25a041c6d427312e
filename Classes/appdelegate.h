// The application object the engine drives: the launch routine, and what
// happens when the app leaves and re-enters the foreground.
#pragma once

#include "eng/application.h"

class CAppDelegate : public eng::Application {
public:
    /// Screen size and scale factors, the 800 x 1280 stretched design area at
    /// 60 frames per second, then the scene manager's first scene.
    bool onLaunched() override;
    /// Stops the frame loop and the audio; no play time counts from here.
    void onEnterBackground() override;
    void onEnterForeground() override;
};
