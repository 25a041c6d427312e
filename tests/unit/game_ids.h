// The games' numbers, as CGData's play mode holds them.
#pragma once

constexpr int kTapGameId = 1;
constexpr int kSortGameId = 2;
