// The mode node's frame step and its reports to the play scene.
#include "modenode.h"

#include "fund.h"

void CModeNode::StartStepping()
{
    schedule(&CModeNode::Step);
}

void CModeNode::Step(float dt)
{
    if (Rules().IsOver())
        return;
    const StepEvents events = Rules().Step(dt);
    if (events.Ticked && Reports_.Ticked)
        Reports_.Ticked(TimeBarSteps());
    Show(events);
}

void CModeNode::Scored()
{
    if (Reports_.Scored)
        Reports_.Scored(Rules().Score());
}

void CModeNode::EndGame()
{
    if (Reports_.End)
        Reports_.End();
}

std::function<void()> CModeNode::EndGameCall()
{
    return fund::Retained(this, [this] { EndGame(); });
}
