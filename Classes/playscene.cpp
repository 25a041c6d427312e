// The play scenes' frame and the end of a game.
#include "playscene.h"

#include "audio.h"
#include "defeatdialog.h"
#include "fund.h"
#include "hostbridge.h"
#include "label.h"
#include "progressbar.h"
#include "scenecallback.h"

#include "eng/sprite.h"

CPlayScene::CPlayScene(const GameInfo& game, CSceneCallBack* callback)
    : CBaseScene(callback, "bg2.png", true, false, false), Game_(game)
{
    AddBands();
    AddScore();
    AddMenuItem("replay--", [this](eng::MenuItem* sender) { OnExit(sender); }, {635, 1190});
}

// The background's top and bottom laid again over the field, so the field
// shows only in the play band. Nothing without a background.
void CPlayScene::AddBands()
{
    eng::Sprite* background = GetBackground();
    if (!background)
        return;
    using design::kHeight, design::kWidth, design::kPlayBottom, design::kPlayTop;
    const float top = kHeight - kPlayTop;
    // Texture rows count from the picture's top.
    AddNode(eng::Sprite::createWithTexture(background->getTexture(), {0, 0, kWidth, top}),
            {kWidth / 2, kPlayTop + top / 2}, nullptr, design::kMaskZOrder);
    AddNode(eng::Sprite::createWithTexture(background->getTexture(), {0, kHeight - kPlayBottom, kWidth, kPlayBottom}),
            {kWidth / 2, kPlayBottom / 2}, nullptr, design::kMaskZOrder);
}

// The frog, the times sign and the score label at 0.
void CPlayScene::AddScore()
{
    AddSprite("frog", {130, 1190}, nullptr, design::kTopBarZOrder);
    if (eng::Sprite* times = AddSprite("number1.png", {245, 1182}, nullptr, design::kTopBarZOrder))
        times->setTextureRect({0, 0, 48, 96}); // the sheet's first cell
    ScoreLabel_ = CLabel::labelWithValue(0, "number1.png", 48, 96, '.');
    if (ScoreLabel_) {
        ScoreLabel_->setAnchorPoint({0, 1}); // the digits grow to the right
        AddNode(ScoreLabel_, {273, 1232}, nullptr, design::kTopBarZOrder);
    }
}

CModeNode::Reports CPlayScene::ModeReports()
{
    // The end may replace the game, and the scene with it.
    return {fund::Retained(this, [this] { EndGame(); }), [this](int score) { ShowScore(score); },
            [this](int steps) { ShowTime(steps); }};
}

void CPlayScene::AddTimeBar(int steps)
{
    TimeBar_ = AddNode(CProgressBar::Create("bar", steps), {400, 1105}, nullptr, design::kTopBarZOrder);
    ShowTime(steps);
}

void CPlayScene::RemoveTimeBar()
{
    if (TimeBar_)
        TimeBar_->removeFromParentAndCleanup(true);
    TimeBar_ = nullptr;
}

void CPlayScene::ShowTime(int steps)
{
    if (TimeBar_)
        TimeBar_->SetVal(steps);
}

void CPlayScene::ShowScore(int score)
{
    if (ScoreLabel_)
        ScoreLabel_->SetVal(score);
}

eng::Vec2 CPlayScene::KeyCentre(const eng::Node& node)
{
    const eng::Size size = node.getContentSize();
    return node.convertToWorldSpace({size.width / 2, size.height / 2});
}

void CPlayScene::EndGame()
{
    using Handler = fund::BindMember0<CPlayScene>;
    CDefeatDialog<Handler>::Create(this, Handler(this, &CPlayScene::OnEndDialogClose), Game_, Score());
}

void CPlayScene::OnEndDialogClose(void*, int result)
{
    if (result == 2) {
        SendToHost(Request::Share{ShareSentence(Score()), ""});
        OnClose();
    } else {
        Replay();
    }
}

void CPlayScene::OnExit(eng::MenuItem*)
{
    CAudio::Instance()->ButtonClick();
    OnClose();
}

void CPlayScene::OnClose()
{
    ShowScene(kSceneMode, 0);
}
