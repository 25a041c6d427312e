// Where the desktop's play keys tap: the centre, in the running scene's design
// points, of what a key stands for now. A host turns a key into a tap there, so
// the game sees exactly what a touch gives. The keys of a game are in its row
// of the games table; Return and Keypad Enter press a dialog's first button.
#pragma once

#include "eng/geometry.h"

#include <optional>
#include <string>

/// Where the key of that window name taps now: on the running play scene, a
/// key of its game's row taps what the row says; Return and Keypad Enter the
/// first button of the dialog on top. Nothing for other keys and scenes, or
/// when the scene shows no such target.
std::optional<eng::Vec2> PlayKeyPoint(const std::string& name);

/// The lines of the play keys' help: each game's, then the dialog's.
std::string PlayKeysHelp();
