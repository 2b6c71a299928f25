/*
 * Looks the level up by its flag in the level table. It then counts the tiles whose top and left
 * equal their home cell's by exact float comparison, and calls the board solved only when every
 * tile counts.
 */
#include "board/module3_solved_test.h"

#include "board/form1_game_window.h"
#include "board/level_table.h"

namespace Module3 {

bool IsPuzzleSolved(forms::Runtime& rt, std::int16_t levelFlag) {
  const Levels::Level* level = nullptr;
  for (const Levels::Level* l : Levels::kAll)
    if (l->flag == levelFlag) level = l;
  if (!level) return false;
  Form1& f = rt.get<Form1>();
  int home = 0;
  for (int n = 1; n <= level->count(); ++n) {
    const forms::Image& tile = f.*level->tiles[std::size_t(n - 1)];
    const bool topHome = tile.top() == level->geometry.homeTop(n);
    const bool leftHome = tile.left() == level->geometry.homeLeft(n);
    if (topHome && leftHome) ++home;
  }
  return home == level->count();
}

}  // namespace Module3
