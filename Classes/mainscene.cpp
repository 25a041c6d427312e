// The main menu's buttons and the options dialog's opening and closing.
#include "mainscene.h"

#include "audio.h"
#include "fund.h"
#include "hostbridge.h"
#include "menuitemframe.h"
#include "optiondialog.h"
#include "options.h"
#include "scenecallback.h"

namespace {

using OptionDialog = COptionDialog<fund::BindMember0<CMainScene>>;

} // namespace

// Builds the main menu, whose buttons change the scene, send the host a command or open the
// options dialog. OnSetting and OnOption work as a pair: the first hides the buttons and gives the
// dialog a callback bound to this scene, and the second, run through that callback, saves the
// options and shows the buttons again.
eng::Scene* CMainScene::Create(CSceneCallBack* callback)
{
    return eng::autoreleased(new CMainScene(callback));
}

CMainScene::CMainScene(CSceneCallBack* callback) : CBaseScene(callback, "bg1.png", false, false, true)
{
    AddSprite("Pondaria", {400, 1045});
    PlayItem_ = AddMenuItem("Play", [this](eng::MenuItem* sender) { OnPlay(sender); }, {400, 625});
    RankItem_ = AddMenuItem("Rank", [this](eng::MenuItem* sender) { OnLeaderboard(sender); }, {310, 113});
    SettingItem_ = AddMenuItem("setting", [this](eng::MenuItem* sender) { OnSetting(sender); }, {490, 113});
}

void CMainScene::OnPlay(eng::MenuItem*)
{
    CAudio::Instance()->ButtonClick();
    ShowScene(kSceneMode, 0);
}

void CMainScene::OnSetting(eng::MenuItem*)
{
    SetVisible(false);
    OptionDialog::CreateInstance(this, fund::BindMember0<CMainScene>(this, &CMainScene::OnOption));
}

void CMainScene::OnLeaderboard(eng::MenuItem*)
{
    CAudio::Instance()->ButtonClick();
    SendToHost(Request::ShowLeaderboard{});
}

void CMainScene::OnOption(void*, int)
{
    // Both arguments are ignored, so the options are saved whatever result the dialog reports.
    CGOptions::Instance()->Save();
    SetVisible(true);
}

void CMainScene::OnClose()
{
    SendToHost(Request::Exit{"rate"});
}

void CMainScene::SetVisible(bool visible)
{
    for (CMenuItemFrame* item : {PlayItem_, SettingItem_, RankItem_})
        if (item)
            item->setVisible(visible);
}
