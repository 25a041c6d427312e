// Keyboard play in the window: each play key becomes a tap, as touch 0, at the
// centre of what it stands for, which the game tells (keytargets.h).
#pragma once

#include "keytargets.h"

#include <optional>
#include <string>

/// The target of a key by its window name: D F J K and 1-4 the tap game's
/// columns, Left and A the colour basket, Right and L the grey one, Return
/// and Enter a dialog's first button; nothing for others.
std::optional<KeyTarget> playKeyTarget(const std::string& name);

/// A press of a play key taps at its target now; releases and other keys do nothing.
void pressPlayKey(const std::string& name, bool pressed);

/// The keys, for --help.
extern const char kPlayKeysHelp[];
