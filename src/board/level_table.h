#pragma once
// The board images of the game window by level, as tables over Form1's members, so that
// tile clicks, steps, the solved test and the preparation share one description.
#include <array>
#include <cstdint>

#include "board/board_geometry.h"
#include "board/form1_game_window.h"

namespace BoardImages {

using ImageRef = forms::Image Form1::*;

struct Level {
  const BoardGeometry::Board& geometry;
  std::array<ImageRef, 14> tiles;  // tile n at index n - 1; only geometry.tiles() used
  ImageRef blank;
  ImageRef preview;
  std::int16_t flag;  // 0 Normal, -1 Hard
  int count() const { return geometry.tiles(); }
};

inline const Level kNormal{BoardGeometry::kNormal,
                           {&Form1::ImE1, &Form1::ImE2, &Form1::ImE3, &Form1::ImE4, &Form1::ImE5,
                            &Form1::ImE6, &Form1::ImE7, &Form1::ImE8, &Form1::ImE9, &Form1::ImE10,
                            &Form1::ImE11, nullptr, nullptr, nullptr},
                           &Form1::ImENo,
                           &Form1::ImEPrev,
                           0};

inline const Level kHard{BoardGeometry::kHard,
                         {&Form1::ImG1, &Form1::ImG2, &Form1::ImG3, &Form1::ImG4, &Form1::ImG5,
                          &Form1::ImG6, &Form1::ImG7, &Form1::ImG8, &Form1::ImG9, &Form1::ImG10,
                          &Form1::ImG11, &Form1::ImG12, &Form1::ImG13, &Form1::ImG14},
                         &Form1::ImGNo,
                         &Form1::ImGPrev,
                         -1};

// One row per tile click handler: ImE1..ImE11 are rows 0..10, ImG1..ImG14 rows 11..24.
struct TileRow {
  const Level& level;
  int n;  // tile number within its level
};

inline constexpr int kTileRows = 25;
inline TileRow tileRow(int row) { return row < 11 ? TileRow{kNormal, row + 1} : TileRow{kHard, row - 10}; }

}  // namespace BoardImages
