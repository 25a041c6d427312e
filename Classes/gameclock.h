// The wall clock the game reads (play time, random seeds). A host may steer
// it; headless runs use a virtual clock so sessions replay the same way.
#pragma once

#include <ctime>

namespace GameClock {

using Source = time_t (*)();

/// Seconds since 1970, from the installed source (the C library's `time` by default).
time_t Now();
/// Installs a clock source; nullptr restores the C library's `time`.
void SetSource(Source source);

} // namespace GameClock
