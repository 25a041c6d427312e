// The main menu: play (to the mode scene), the leaderboards and the options
// dialog; the back key asks the host to leave.
#pragma once

#include "basescene.h"

class CMainScene : public CBaseScene {
public:
    const char* typeName() const override { return "CMainScene"; }
    /// Auto-released.
    static eng::Scene* Create(CSceneCallBack* callback);

    virtual void OnPlay(eng::MenuItem* sender);
    /// Opens the options dialog; makes no click of its own.
    virtual void OnSetting(eng::MenuItem* sender);
    virtual void OnLeaderboard(eng::MenuItem* sender);
    /// The options dialog has closed.
    void OnOption(void* data, int result);
    /// Shows or hides the three buttons.
    void SetVisible(bool visible);

protected:
    /// Asks the host to leave, letting it ask for a rating first; the scene
    /// stays while the host decides.
    void OnClose() override;

private:
    explicit CMainScene(CSceneCallBack* callback);

    CMenuItemFrame* PlayItem_ = nullptr; // in the menu
    CMenuItemFrame* SettingItem_ = nullptr;
    CMenuItemFrame* RankItem_ = nullptr;
};
