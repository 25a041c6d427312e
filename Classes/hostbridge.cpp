// The outgoing host channel.
#include "hostbridge.h"

#include "eng/messagebox.h"

void SendToHost(const HostRequest& request)
{
    const WireMessage wire = ToWire(request);
    eng::showMessageBox(wire.title, wire.text);
}

std::string FrogCount(int count)
{
    return std::to_string(count) + (count == 1 ? " frog" : " frogs");
}

std::string ShareSentence(int score)
{
    return "I have beaten " + FrogCount(score) + ", could you beat me?";
}
