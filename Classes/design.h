// The design screen every scene is laid out on, the play band and the rows
// both games share, and the depth order of the scenes. The view maps this
// screen onto any device.
#pragma once

#include "eng/geometry.h"

namespace design {

/// The portrait phone screen the art was drawn for.
constexpr float kWidth = 800;
constexpr float kHeight = 1280;
/// Backgrounds and dialogs are centred here.
inline const eng::Vec2 kCentre{kWidth / 2, kHeight / 2};

/// The side of a tap-game tile and the distance between two frogs of the
/// sorting game's column: six rows fill the field's picture.
constexpr float kRow = 190;
/// The band of the screen between the bank and the top bar, where a field
/// shows and takes taps; the background's bands are laid over the rest.
constexpr float kPlayBottom = 140;
constexpr float kPlayTop = 1090;
/// The least side of a button's touch area: a thumb (44 CSS pixels on a
/// phone 390 wide).
constexpr float kThumb = 96;
/// The race of either game lasts this long.
constexpr float kRaceSeconds = 30;

/// Depths above a scene's own nodes: the masking bands hide what scrolls
/// under them, the top bar sits on the bands, every button of the scene's menu
/// above both, and a dialog above everything, so it takes the touches first.
constexpr int kMaskZOrder = 1;
constexpr int kTopBarZOrder = 2;
constexpr int kMenuZOrder = 1000;
constexpr int kDialogZOrder = 1001;

} // namespace design
