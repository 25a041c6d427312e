// The sorting game's play scene: the column of frogs between masking bands,
// the score, two baskets with a hint before the first press, the race's time
// bar, and the defeat dialog that ends each game once.
#pragma once

#include "basescene.h"
#include "frog.h"
#include "timermgr.h"

class CPlay2BaseMode;
class CProgressBar;

class CPlayScene2 : public CBaseScene, public TimeCallback {
public:
    const char* typeName() const override { return "CPlayScene2"; }
    /// Auto-released, as the scene manager builds scenes.
    static eng::Scene* Create(CSceneCallBack* callback);

    void OnExit(eng::MenuItem* sender);
    void OnColor(eng::MenuItem* sender);
    void OnGray(eng::MenuItem* sender);
    /// Ends the hint and hands the press to the mode. From the losing press
    /// on, the clock stands still; after the end, presses are ignored.
    void Catch(CFrog::TYPE type);
    void AddScore(int points);
    /// One tick of the race clock; the game ends at 0.
    void onTime(int timerId) override;
    /// Stops the clock and opens the defeat dialog, once per game whatever
    /// calls it again (the clock, the losing frog's flash).
    void EndGame();
    /// Share (2) leaves for the mode chooser; any other answer plays again.
    void OnEndDialogClose(void* dialog, int result);
    CMenuItemFrame* GetColorBasket() const { return ColorBasket_; }
    CMenuItemFrame* GetGrayBasket() const { return GrayBasket_; }

protected:
    void OnClose() override;

private:
    explicit CPlayScene2(CSceneCallBack* callback);
    void AddMode();
    void AddBaskets();
    int Score() const;

    CProgressBar* TimeBar_ = nullptr;
    CLabel* ScoreLabel_ = nullptr;
    CPlay2BaseMode* Mode_ = nullptr;
    CMenuItemFrame* Hint_ = nullptr;
    CMenuItemFrame* ColorBasket_ = nullptr;
    CMenuItemFrame* GrayBasket_ = nullptr;
    int TicksLeft_ = 0; // the race clock, shown by the time bar
    bool Ended_ = false;
};
