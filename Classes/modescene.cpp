// The mode scene's game buttons and the mode chooser's result.
#include "modescene.h"

#include "choosedialog.h"
#include "design.h"
#include "fund.h"
#include "games.h"
#include "gdata.h"
#include "hostbridge.h"
#include "menuitemframe.h"
#include "scenecallback.h"

#include "eng/menu.h"

#include <algorithm>

namespace {

using ChooseDialog = CChooseDialog<fund::BindMember0<CModeScene>>;

/// The game buttons stand in rows of up to three, 250 apart, each row
/// centred across the screen and the rows around kMiddleY.
constexpr size_t kColumns = 3;
constexpr float kSpacing = 250;
constexpr float kMiddleY = 700;

eng::Vec2 ButtonPlace(size_t i, size_t count)
{
    const size_t row = i / kColumns, rows = (count + kColumns - 1) / kColumns;
    const size_t inRow = std::min(count - row * kColumns, kColumns);
    return {design::kWidth / 2 + (static_cast<float>(i % kColumns) - static_cast<float>(inRow - 1) / 2) * kSpacing,
            kMiddleY + (static_cast<float>(rows - 1) / 2 - static_cast<float>(row)) * kSpacing};
}

} // namespace

eng::Scene* CModeScene::Create(CSceneCallBack* callback)
{
    return eng::autoreleased(new CModeScene(callback));
}

// With a close button, so a player without a back key can return to the main menu.
CModeScene::CModeScene(CSceneCallBack* callback) : CBaseScene(callback, "bg2.png", true, false, true)
{
    Title_ = AddTTFLabel("CHOOSE MODE", 72, {400, 1200});
    for (size_t i = 0; i < Games().size(); ++i)
        GameButtons_.push_back(AddMenuItem(
            Games()[i].Button, [this](eng::MenuItem* sender) { OnMode(sender); }, ButtonPlace(i, Games().size())));
    SendToHost(Request::ShowFullAd{});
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
