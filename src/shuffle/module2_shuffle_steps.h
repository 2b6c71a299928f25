#pragma once
// The shuffle's steps: each moves the blank of one board one cell in one direction by
// exchanging it with the tile on that side, or does nothing on the board's edge.
#include "forms/runtime.h"

namespace Module2 {

void MoveBlankUpNormal(forms::Runtime& rt);
void MoveBlankDownNormal(forms::Runtime& rt);
void MoveBlankLeftNormal(forms::Runtime& rt);
void MoveBlankRightNormal(forms::Runtime& rt);
void MoveBlankUpHard(forms::Runtime& rt);
void MoveBlankDownHard(forms::Runtime& rt);
void MoveBlankRightHard(forms::Runtime& rt);
void MoveBlankLeftHard(forms::Runtime& rt);

}  // namespace Module2
