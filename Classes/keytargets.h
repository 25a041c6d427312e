// Where the desktop's play keys tap: the centre, in the running scene's design
// points, of what a key stands for now. A host turns a key into a tap there, so
// the game sees exactly what a touch gives.
#pragma once

#include "eng/geometry.h"

namespace eng {
class Node;
}

#include <optional>

enum class KeyTarget {
    Column1, // the tap game: the part in sight of a tile of the row to tap now
    Column2,
    Column3,
    Column4,
    ColourBasket, // the sorting game's baskets
    GreyBasket,
    FirstButton, // the first button of the dialog on top
};

/// Nothing when the running scene shows no such target. The dialog on top
/// answers FirstButton; the scene answers the others.
std::optional<eng::Vec2> KeyTargetPoint(KeyTarget target);

/// The centre of a node, in design points: where a key taps it.
eng::Vec2 KeyTargetCentre(const eng::Node& node);
