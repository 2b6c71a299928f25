// The tile click: one body for the 25 tile handlers of the game window.
#include "board/form1_game_window.h"
#include "board/level_table.h"
#include "board/module3_solved_test.h"
#include "forms/text.h"

void Form1::TileClick(int row) {
  using BoardGeometry::Side;
  const Levels::TileRow r = Levels::tileRow(row);
  forms::Image& tile = this->*r.level.tiles[std::size_t(r.n - 1)];
  forms::Image& blank = this->*r.level.blank;
  const float H = r.level.geometry.cellHeight;
  const float W = r.level.geometry.cellWidth;

  for (Side side : {Side::Below, Side::Above, Side::Right, Side::Left}) {
    if (BoardGeometry::Adjacent(side, tile, blank, H, W)) {
      BoardGeometry::Exchange(tile, blank);
      LbClicks.setCaption(forms::numberText(forms::lenientParse(LbClicks.caption()) + 1));
      break;
    }
  }

  // While a shuffle run is going its steps will mix the board again, so a board that
  // happens to be whole then is no finished game (and no run may end behind the dialog).
  if (Timer2.interval() != 0) return;
  if (!IsPuzzleSolved(runtime(), r.level.flag)) return;
  auto handOver = handOverSolvedGame;
  if (handOver) handOver(*this);
  Image4_Click();  // unloads this window: nothing of it is touched afterwards
}
