// The design screen every scene is laid out on, and the depth order the
// scenes share. The view maps this screen onto any device.
#pragma once

#include "eng/geometry.h"

namespace design {

/// The portrait phone screen the art was drawn for.
constexpr float kWidth = 800;
constexpr float kHeight = 1280;
/// Backgrounds and dialogs are centred here.
inline const eng::Vec2 kCentre{kWidth / 2, kHeight / 2};

/// Depths above a scene's own nodes: the masking bands hide what scrolls
/// under them, the top bar sits on the bands, every button of the scene's menu
/// above both, and a dialog above everything, so it takes the touches first.
constexpr int kMaskZOrder = 1;
constexpr int kTopBarZOrder = 2;
constexpr int kMenuZOrder = 1000;
constexpr int kDialogZOrder = 1001;

} // namespace design
