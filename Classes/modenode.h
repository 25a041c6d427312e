// The node every game's mode is: it owns its rules, steps them once a frame
// and shows what each step did, and tells its play scene, through the two
// function objects it was made with, of a change of score and of the end of
// the game, once the game's last animation is over.
#pragma once

#include "gamerules.h"

#include "eng/layer.h"

#include <functional>

class CModeNode : public eng::Layer {
public:
    /// Hears the end of the game.
    using EndFunc = std::function<void()>;
    /// Hears the rules' new score after a right press.
    using ScoreFunc = std::function<void(int)>;

    virtual PlayRules& Rules() = 0;
    virtual const PlayRules& Rules() const = 0;

protected:
    CModeNode(EndFunc end, ScoreFunc scored) : EndFunc_(std::move(end)), ScoreFunc_(std::move(scored)) {}

    /// From now on each frame steps the rules while the game lasts.
    void StartStepping();
    /// Shows what a step did.
    virtual void Show(const StepEvents& events) = 0;
    /// Tells the scene the score after a press the rules found right.
    void Scored();
    /// Tells the scene the game is over.
    void EndGame();
    /// EndGame as an action's call-back; the mode lives until it returns.
    std::function<void()> EndGameCall();

private:
    void Step(float dt);

    EndFunc EndFunc_;
    ScoreFunc ScoreFunc_;
};
