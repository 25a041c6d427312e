// Where the desktop's play keys tap: the centre, in the running scene's design
// points, of what a key stands for now. A host turns a key into a tap there, so
// the game sees exactly what a touch gives.
#pragma once

#include "eng/geometry.h"

#include <optional>

enum class KeyTarget {
    Column1, // the tap game: a tile of the row to tap now
    Column2,
    Column3,
    Column4,
    ColourBasket, // the sorting game's baskets
    GreyBasket,
    FirstButton, // the first button of the dialog on top
};

/// Nothing when the running scene shows no such target.
std::optional<eng::Vec2> KeyTargetPoint(KeyTarget target);
