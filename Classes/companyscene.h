// The company splash: the studio's picture fades in on white while the game's
// sprite sheets load behind a progress bar; then the main menu follows.
#pragma once

#include "timermgr.h"

#include "eng/scene.h"

#include <string>

class CProgressBar;
class CSceneCallBack;

/// Not a base scene: no menu, no close button, no back key.
class CCompanyScene : public eng::Scene, public TimeCallback {
public:
    const char* typeName() const override { return "CCompanyScene"; }
    /// Auto-released; reports the main menu's code once every sheet has loaded.
    static eng::Scene* Create(CSceneCallBack* callback);

    /// The splash sheet has arrived (its frames are in the cache).
    void OnPlistAsyncCallback(const std::string& plist, const std::string& image);
    /// The fade-in has finished: polling starts.
    void OnEnd();
    /// The poll: the bar follows the loads; once all are done the scene ends.
    void onTime(int id) override;

    CProgressBar* GetProgressBar() const { return ProgressBar_; }

private:
    explicit CCompanyScene(CSceneCallBack* callback);
    ~CCompanyScene() override;

    void LoadGameSheets();

    CSceneCallBack* Callback_;
    CProgressBar* ProgressBar_ = nullptr; // a child
};
