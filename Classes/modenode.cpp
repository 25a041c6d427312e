// The mode node's frame step and its two reports to the play scene.
#include "modenode.h"

#include "fund.h"

void CModeNode::StartStepping()
{
    schedule(&CModeNode::Step);
}

void CModeNode::Step(float dt)
{
    if (!Rules().IsOver())
        Show(Rules().Step(dt));
}

void CModeNode::Scored()
{
    if (ScoreFunc_)
        ScoreFunc_(Rules().Score());
}

void CModeNode::EndGame()
{
    if (EndFunc_)
        EndFunc_();
}

std::function<void()> CModeNode::EndGameCall()
{
    return fund::Retained(this, [this] { EndGame(); });
}
