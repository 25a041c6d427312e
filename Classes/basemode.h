// The tap game's field, shared by both modes: the tiles of the rules' grid on
// a layer that moves as the field slides or scrolls, the first-play hint, the
// touches, the end of a game with its defeat dialog, and the review prompt.
#pragma once

#include "taprules.h"

#include "eng/layer.h"

#include <functional>
#include <string>

namespace eng {
class Event;
class Ref;
class Sprite;
class TouchListener;
struct Touch;
} // namespace eng
class CFinger;

class BaseMode : public eng::Layer {
public:
    using ReplayFunc = std::function<void(eng::Ref*)>;
    using ShareFunc = std::function<void(const std::string& text, const std::string& extra)>;

    const char* typeName() const override { return "BaseMode"; }

    /// The field at rest in the play scene: the grid centred across the
    /// screen, its bottom row on the bank.
    static inline const eng::Vec2 kRestPosition{20, 140};
    /// The band of the screen between the bank and the top bar, where the
    /// field can be seen and tapped.
    static constexpr float kPlayBottom = 140;
    static constexpr float kPlayTop = 1090;

    /// Builds the tiles, the hint and the touch listener.
    bool init() override;
    void onExit() override;
    virtual bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    /// Takes no more touches; nothing happens without a listener.
    void unRegTouch();

    int getScore() const { return Rules().Score(); }
    /// Time left in seconds.
    virtual float getLeftTime() const { return 30.0f; }
    /// Opens the defeat dialog over the play scene.
    virtual void failed();
    /// The defeat dialog's answer: 2 shares, anything else replays.
    void OnEndDialogClose(void* box, int result);
    /// The review prompt's answer: 1 opens the store page, for good.
    void OnReviewClick(void* box, int result);
    /// Play time in seconds after which the review prompt with `count` earlier showings is due.
    static int GetPromptTime(int count);

    virtual CTapRules& Rules() = 0;
    virtual const CTapRules& Rules() const = 0;
    /// The sprite of a tile of the grid.
    eng::Sprite* Tile(int row, int col) const { return Tiles_[row][col]; }
    /// The first-play hint is showing: only its frog can be tapped.
    bool ShowingTips() const { return ShowTips_ && first_; }

protected:
    BaseMode(ReplayFunc replay, ShareFunc share);
    ~BaseMode() override;

    /// The game ended without a wrong tap (the clock ran out, a frog scrolled out).
    virtual void OnEnded() = 0;
    /// Takes no more taps, and pulses the wrongly tapped tile, if any, before the dialog.
    void gameOver();
    /// The one random source of the tap game.
    static long Random();

private:
    void showTips();
    void CompleteTips();
    void ShowReviewPrompt();
    void step(float dt);
    void initRow(int row, int gridRow);
    void ShiftTiles(int newRow);
    void ShowTapped(const TapCell& cell);
    void ShowFailed(const TapCell& cell);

    eng::Sprite* Tiles_[CTapRules::kRows][CTapRules::kCols] = {};
    eng::TouchListener* TouchListener_ = nullptr;
    bool ShowTips_;
    TapCell TipCell_;
    CFinger* Finger_ = nullptr;
    TapCell FailedPos_;
    ReplayFunc ReplayFunc_;
    ShareFunc ShareFunc_;

    /// No hint has been completed in this run.
    static bool first_;
};
