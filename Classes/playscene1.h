// The tap game's play scene: the field framed by the background's bands, the
// score, the race's time bar, a button back to the modes, and the current
// game, replaced by a new one on replay.
#pragma once

#include "basescene.h"

#include <string>

class BaseMode;
class CLabel;
class CProgressBar;

class CPlayScene1 : public CBaseScene {
public:
    const char* typeName() const override { return "CPlayScene1"; }
    static eng::Scene* Create(CSceneCallBack* callback);

    /// Drops the current game and time bar; builds a new game for the chosen mode.
    void createGame();
    void Replay(eng::Ref* sender);
    /// Sends the text to share, then leaves for the modes.
    void Share(const std::string& text, const std::string& extra);
    /// The race clock's tick: the bar shows the time left, in tenths.
    void updateBar(eng::Ref* sender);
    void showScore(int score);
    BaseMode* GetMode() const { return Mode_; }
    CProgressBar* GetTimeBar() const { return TimeBar_; }

    void onExit() override;

protected:
    void OnClose() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    /// The top bar's button leads back to the modes, not to a new game.
    virtual void OnReplay(eng::MenuItem* sender);

private:
    explicit CPlayScene1(CSceneCallBack* callback);
    void AddTopBar();

    CLabel* ScoreLabel_ = nullptr;
    BaseMode* Mode_ = nullptr;
    float LeftTime_ = 30.0f;
    CProgressBar* TimeBar_ = nullptr;
    eng::TouchListener* TouchListener_ = nullptr;
};
