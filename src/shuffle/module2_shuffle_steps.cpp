#include "shuffle/module2_shuffle_steps.h"

#include "board/form1_game_window.h"
#include "board/level_table.h"

namespace Module2 {

namespace {

using BoardGeometry::Side;

// One step: the lowest-numbered tile on the sought side of the blank swaps with it.
// Positions are read afresh for every tile tried; nothing else is read or written.
void MoveBlank(forms::Runtime& rt, const Levels::Level& level, Side tileSought) {
  Form1& f = rt.get<Form1>();
  forms::Image& blank = f.*level.blank;
  for (int n = 1; n <= level.count(); ++n) {
    forms::Image& tile = f.*level.tiles[std::size_t(n - 1)];
    if (BoardGeometry::Adjacent(tileSought, tile, blank, level.geometry.cellHeight, level.geometry.cellWidth)) {
      BoardGeometry::Exchange(tile, blank);
      return;
    }
  }
}

}  // namespace

// The blank moves up when the tile above it comes down, and so on.
void MoveBlankUpNormal(forms::Runtime& rt) { MoveBlank(rt, Levels::kNormal, Side::Above); }
void MoveBlankDownNormal(forms::Runtime& rt) { MoveBlank(rt, Levels::kNormal, Side::Below); }
void MoveBlankLeftNormal(forms::Runtime& rt) { MoveBlank(rt, Levels::kNormal, Side::Left); }
void MoveBlankRightNormal(forms::Runtime& rt) { MoveBlank(rt, Levels::kNormal, Side::Right); }
void MoveBlankUpHard(forms::Runtime& rt) { MoveBlank(rt, Levels::kHard, Side::Above); }
void MoveBlankDownHard(forms::Runtime& rt) { MoveBlank(rt, Levels::kHard, Side::Below); }
void MoveBlankRightHard(forms::Runtime& rt) { MoveBlank(rt, Levels::kHard, Side::Right); }
void MoveBlankLeftHard(forms::Runtime& rt) { MoveBlank(rt, Levels::kHard, Side::Left); }

}  // namespace Module2
