// The tap game's field, shared by both modes: the tiles of the rules' grid on
// a layer that moves as the field slides or scrolls, the first-play hint, the
// touches, the end of a game, and the review prompt.
#pragma once

#include "modenode.h"
#include "taprules.h"

namespace eng {
class Event;
class Sprite;
class TouchListener;
struct Touch;
} // namespace eng
class CFinger;

class BaseMode : public CModeNode {
public:
    const char* typeName() const override { return "BaseMode"; }

    /// The field at rest in the play scene: the grid centred across the
    /// screen, its bottom row on the bank.
    static inline const eng::Vec2 kRestPosition{(design::kWidth - design::kRow * CTapRules::kCols) / 2,
                                                design::kPlayBottom};

    /// Builds the tiles, the hint and the touch listener.
    bool init() override;
    void onExit() override;
    /// Claims every touch; a right tap reaches the scene as a score.
    virtual bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    /// Takes no more touches; nothing happens without a listener.
    void unRegTouch();

    /// The game is over: the play scene hears it.
    virtual void failed();
    /// The review prompt is due: not yet shown in this run, and enough play
    /// time since it was last shown (at most twice).
    static bool ReviewPromptDue();
    /// Shows the review prompt over the field and counts it.
    void ShowReviewPrompt();
    /// The review prompt's answer: 1 opens the store page, for good.
    void OnReviewClick(void* box, int result);
    /// Play time in seconds after which the review prompt with `count` earlier showings is due.
    static int GetPromptTime(int count);

    CTapRules& Rules() override = 0;
    const CTapRules& Rules() const override = 0;
    /// The sprite of a tile of the grid.
    eng::Sprite* Tile(int row, int col) const { return Tiles_[row][col]; }
    /// The first-play hint is showing: only its frog can be tapped.
    bool ShowingTips() const { return ShowTips_ && first_; }

protected:
    explicit BaseMode(Reports reports);
    ~BaseMode() override;

    /// The rules move the field; the tiles follow.
    void Show(const StepEvents& events) override;
    /// The game ended without a wrong tap (the clock ran out, a frog scrolled out).
    virtual void OnEnded() = 0;
    /// Takes no more taps, and pulses the wrongly tapped tile, if any, before the dialog.
    void gameOver();
    /// The one random source of the tap game.
    static long Random();

private:
    void showTips();
    void CompleteTips();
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

    /// No hint has been completed in this run.
    static bool first_;
};
