// Headless time: the wall clock the game reads moves only with the frames
// run, so a session replays the same way every time.
#pragma once

#include <cstdint>

namespace VirtualClock {

/// Installs the clock into the game, reading `epoch` now.
void install(int64_t epoch);
/// One more frame of 1/60 s has run.
void tick();
/// Sets the wall clock the game sees, from now on.
void set(int64_t epoch);
/// Frames run since install.
int64_t frames();

} // namespace VirtualClock
