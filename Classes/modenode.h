// The node every game's mode is: it owns its rules, steps them once a frame
// and shows what each step did, and tells its play scene, through the
// reports it was made with, of a score, of a tick of the race clock and of
// the end of the game, once the game's last animation is over.
#pragma once

#include "gamerules.h"

#include "eng/layer.h"

#include <functional>

class CModeNode : public eng::Layer {
public:
    /// What the mode tells its play scene; any of them may be empty.
    struct Reports {
        std::function<void()> End;       // the game is over
        std::function<void(int)> Scored; // the rules' score after a right press
        std::function<void(int)> Ticked; // the race clock ticked: what its time bar shows now
    };

    virtual PlayRules& Rules() = 0;
    virtual const PlayRules& Rules() const = 0;
    /// What the race's time bar shows: its steps left; 0 for a game without a clock.
    virtual int TimeBarSteps() const { return 0; }

protected:
    explicit CModeNode(Reports reports) : Reports_(std::move(reports)) {}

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

    Reports Reports_;
};
