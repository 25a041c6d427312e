// The application object.
#include "appdelegate.h"

#include "audio.h"
#include "design.h"
#include "enviroment.h"
#include "gdata.h"
#include "scenemgr.h"

#include "eng/scenerunner.h"
#include "eng/view.h"

// Records the screen size, sets up the view and frame rate at launch, then hands control to the
// scene manager; afterwards, going to the background stops the frame loop, pauses the audio and
// raises a flag in the game data, and coming back restarts the loop, resumes the music and lowers
// the flag.
bool CAppDelegate::onLaunched()
{
    eng::SceneRunner& runner = eng::SceneRunner::instance();
    eng::View* view = runner.getView();
    // A view that the runner already holds is reused.
    if (!view) {
        view = eng::View::create("My Game");
        runner.setView(view);
    }
    // Before the design resolution is set, this is the screen in pixels.
    const eng::Size screen = runner.getWinSize();
    CEnviroment::Instance()->SetScreenSize(static_cast<int>(screen.width), static_cast<int>(screen.height));
    view->setDesignResolutionSize(design::kWidth, design::kHeight, eng::ResolutionPolicy::ExactFit);
    runner.setDisplayStats(false);
    runner.setFrameInterval(1.0 / 60);
    CGData::Instance()->SetEnterBackGround(false);
    CSceneMgr::Instance()->Run();
    return true;
}

void CAppDelegate::onEnterBackground()
{
    eng::SceneRunner::instance().stopAnimation();
    CAudio::Instance()->Pause();
    CGData::Instance()->SetEnterBackGround(true);
}

void CAppDelegate::onEnterForeground()
{
    eng::SceneRunner::instance().startAnimation();
    CAudio::Instance()->Resume();
    CGData::Instance()->SetEnterBackGround(false);
}
