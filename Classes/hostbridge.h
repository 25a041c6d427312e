// The outgoing channel to the host: every request the game makes, handed over
// the message-box facility in its exact bytes, and the texts the game shares.
#pragma once

#include "hostrequest.h"

#include <string>

/// Hands the request to the host and returns at once.
void SendToHost(const HostRequest& request);

/// "<count> frogs", or "1 frog".
std::string FrogCount(int count);
/// "I have beaten <score> frogs, could you beat me?"
std::string ShareSentence(int score);
