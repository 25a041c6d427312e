// The mode scene's game buttons and the mode chooser's result.
#include "modescene.h"

#include "choosedialog.h"
#include "fund.h"
#include "games.h"
#include "gdata.h"
#include "hostbridge.h"
#include "menuitemframe.h"
#include "scenecallback.h"

#include "eng/menu.h"

namespace {

using ChooseDialog = CChooseDialog<fund::BindMember0<CModeScene>>;

/// The game buttons stand in a grid of three columns, 250 apart.
constexpr int kColumns = 3;
constexpr float kSpacing = 250;

} // namespace

eng::Scene* CModeScene::Create(CSceneCallBack* callback)
{
    return eng::autoreleased(new CModeScene(callback));
}

CModeScene::CModeScene(CSceneCallBack* callback) : CBaseScene(callback, "bg2.png", false, false, true)
{
    Title_ = AddTTFLabel("CHOOSE MODE", 72, {400, 1200});
    for (size_t i = 0; i < Games().size(); ++i) {
        // The integer division gives the row: button 0 stands at {150, 980}, button 1 at {400,
        // 980}, and a button 3 would start the next row at {150, 730}.
        const eng::Vec2 at{static_cast<float>(i % kColumns) * kSpacing + 150,
                           980 - static_cast<float>(i / kColumns) * kSpacing};
        // Each game adds one entry, so GameButtons_[i] belongs to Games()[i]; OnMode relies on the
        // two keeping step.
        GameButtons_.push_back(AddMenuItem(
            Games()[i].Button, [this](eng::MenuItem* sender) { OnMode(sender); }, at));
    }
    AdCtrlProxy::Instance()->ShowFullAD();
}

void CModeScene::OnMode(eng::MenuItem* sender)
{
    for (size_t i = 0; i < GameButtons_.size(); ++i) {
        if (GameButtons_[i] != sender)
            continue;
        // Stored before the chooser opens, because OnChooseMode gets only a result and does not
        // know which game was pressed.
        CGData::Instance()->SetPlayMode(Games()[i].Id);
        ChooseDialog::CreateInstance(this, fund::BindMember0<CModeScene>(this, &CModeScene::OnChooseMode));
        // Hidden rather than removed, so OnChooseMode can bring both back when the chooser is
        // closed without a choice.
        GetMenu()->setVisible(false);
        Title_->setVisible(false);
        return;
    }
}

void CModeScene::OnChooseMode(void*, int result)
{
    if (result != ChooseDialog::kClosed) {
        ShowScene(kScenePlay, 0);
        return;
    }
    GetMenu()->setVisible(true);
    Title_->setVisible(true);
}

void CModeScene::OnClose()
{
    ShowScene(kSceneMainMenu, 0);
}
