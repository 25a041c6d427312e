// What both play scenes share: the background's bands over the field, the
// score, the exit button and the race's time bar in the top bar, and the end
// of a game: the defeat dialog, then replay or share.
#pragma once

#include "basescene.h"
#include "gameinfo.h"
#include "modenode.h"

#include <optional>

class CLabel;
class CProgressBar;

class CPlayScene : public CBaseScene {
public:
    const char* typeName() const override { return "CPlayScene"; }

    /// Opens the defeat dialog, which books the game's score.
    void EndGame();
    /// Share (2) sends the score's sentence and leaves for the modes; any
    /// other answer plays again.
    void OnEndDialogClose(void* dialog, int result);
    /// The top bar's button: back to the modes, not a new game.
    void OnExit(eng::MenuItem* sender);
    /// The race's time bar; null in an arcade.
    CProgressBar* GetTimeBar() const { return TimeBar_; }
    /// The game's row in the games table.
    const GameInfo& Game() const { return Game_; }
    /// Where a play key of the game's row taps now: the centre of its target,
    /// by the row's number for it; nothing when the scene shows no such target.
    virtual std::optional<eng::Vec2> KeyPoint(int target) const = 0;
    /// The centre of a node, in design points: where a key taps it.
    static eng::Vec2 KeyCentre(const eng::Node& node);

protected:
    CPlayScene(const GameInfo& game, CSceneCallBack* callback);

    /// The score of the game being played.
    virtual int Score() const = 0;
    /// A new game, as the game plays it again.
    virtual void Replay() = 0;
    /// Back to the modes: the close button and the back key.
    void OnClose() override;

    /// What a mode tells this scene: the end of the game, the score, the clock's ticks.
    CModeNode::Reports ModeReports();
    void ShowScore(int score);
    /// The race's time bar under the score, full at `steps`; none when its
    /// frames are missing.
    void AddTimeBar(int steps);
    void RemoveTimeBar();

private:
    void AddBands();
    void AddScore();

    void ShowTime(int steps);

    const GameInfo Game_; // a copy: the table may grow while the scene lives
    CLabel* ScoreLabel_ = nullptr;
    CProgressBar* TimeBar_ = nullptr;
};
