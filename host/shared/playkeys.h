// Keyboard play in the window: each play key becomes a tap, as touch 0, at the
// centre of what it stands for, which the game tells (keytargets.h).
#pragma once

#include <string>

/// A press of a play key taps at its target now; releases and other keys do nothing.
void pressPlayKey(const std::string& name, bool pressed);

/// The keys, for --help: the game's play keys and the window's own.
std::string playKeysHelp();
