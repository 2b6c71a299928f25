#pragma once
// Whether every tile of one board of the game window stands exactly on its home cell.
#include <cstdint>

#include "forms/runtime.h"

namespace Module3 {

// levelFlag 0: the Normal tiles, -1: the Hard tiles; any other value is never solved.
bool IsPuzzleSolved(forms::Runtime& rt, std::int16_t levelFlag);

}  // namespace Module3

using Module3::IsPuzzleSolved;
