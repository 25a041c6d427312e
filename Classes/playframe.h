// What both play scenes put around their field: the background's bands over
// its edges, and the score in the top bar.
#pragma once

class CBaseScene;
class CLabel;

namespace PlayFrame {

/// The background's top and bottom laid again over the field, so the field
/// shows only between the bank and the top bar. Nothing without a background.
void AddBands(CBaseScene& scene);
/// The frog, the times sign and the score label at 0 in the top bar; the
/// label, or null when the digits' sheet is missing.
CLabel* AddScore(CBaseScene& scene);

} // namespace PlayFrame
