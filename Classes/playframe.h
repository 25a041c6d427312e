// What both play scenes put around their field: the background's bands over
// its edges, and the score, the exit button and the race's time bar in the top bar.
#pragma once

#include "eng/menuitem.h"

class CBaseScene;
class CLabel;
class CMenuItemFrame;
class CProgressBar;

namespace PlayFrame {

/// The background's top and bottom laid again over the field, so the field
/// shows only between the bank and the top bar. Nothing without a background.
void AddBands(CBaseScene& scene);
/// The frog, the times sign and the score label at 0 in the top bar; the
/// label, or null when the digits' sheet is missing.
CLabel* AddScore(CBaseScene& scene);
/// The top bar's button that leaves the game for the modes; `onPress` does
/// the leaving.
CMenuItemFrame* AddExitButton(CBaseScene& scene, eng::MenuItem::Callback onPress);
/// The race's time bar under the score, full at `steps`; null when its
/// frames are missing.
CProgressBar* AddTimeBar(CBaseScene& scene, int steps);

} // namespace PlayFrame
