#pragma once
// The two levels, one row each: the caption the menu shows, its pictures, the flag of the
// solved test, the picture folder, the records section, the board's geometry and the game window's
// images of the board. Every subsystem reads the level from here.
#include <array>
#include <cstdint>
#include <string>

#include "board/board_geometry.h"
#include "board/form1_game_window.h"
#include "board/picture_numbers.h"

namespace Levels {

using ImageRef = forms::Image Form1::*;

struct Level {
  const char* caption;  // "Normal" or "Hard", as the menu shows it
  PictureRange pictures;
  std::int16_t flag;    // of the solved test: 0 Normal, -1 Hard
  const char* folder;   // under Data\Images\All\Level
  const char* section;  // of the records file
  const BoardGeometry::Board& geometry;
  std::array<ImageRef, 14> tiles;  // tile n at index n - 1; only geometry.tiles() used
  ImageRef blank;
  ImageRef preview;
  int count() const { return geometry.tiles(); }
};

inline const Level kNormal{
    "Normal",
    kNormalPictures,
    0,
    "Easy",
    "EA",
    BoardGeometry::kNormal,
    {&Form1::ImE1, &Form1::ImE2, &Form1::ImE3, &Form1::ImE4, &Form1::ImE5, &Form1::ImE6, &Form1::ImE7, &Form1::ImE8,
     &Form1::ImE9, &Form1::ImE10, &Form1::ImE11, nullptr, nullptr, nullptr},
    &Form1::ImENo,
    &Form1::ImEPrev};

inline const Level kHard{
    "Hard",
    kHardPictures,
    -1,
    "Hard",
    "HA",
    BoardGeometry::kHard,
    {&Form1::ImG1, &Form1::ImG2, &Form1::ImG3, &Form1::ImG4, &Form1::ImG5, &Form1::ImG6, &Form1::ImG7, &Form1::ImG8,
     &Form1::ImG9, &Form1::ImG10, &Form1::ImG11, &Form1::ImG12, &Form1::ImG13, &Form1::ImG14},
    &Form1::ImGNo,
    &Form1::ImGPrev};

inline const Level* const kAll[] = {&kNormal, &kHard};

// The level the menu shows by its caption; anything but "Normal" is Hard, as the Play
// button has always read it.
inline const Level& ofCaption(const std::string& caption) { return caption == kNormal.caption ? kNormal : kHard; }

// The level in play on the game window: the one whose preview is visible, Hard first.
inline const Level* inPlay(const Form1& f) {
  if ((f.*kHard.preview).visible()) return &kHard;
  if ((f.*kNormal.preview).visible()) return &kNormal;
  return nullptr;
}

// A picture file of the level: kind is "Prevw" (menu), "Shw" (game-window preview) or
// "Big" (cut into the tiles); number is the picture number's text.
inline std::string picturePath(const std::string& programFolder, const Level& level, const char* kind,
                               const std::string& number) {
  return programFolder + "\\Data\\Images\\All\\Level\\" + level.folder + "\\Pic\\" + kind + "\\" + number + ".pic";
}

// One row per tile click handler: ImE1..ImE11 are rows 0..10, ImG1..ImG14 rows 11..24.
struct TileRow {
  const Level& level;
  int n;  // tile number within its level
};

inline constexpr int kTileRows = 25;
inline TileRow tileRow(int row) { return row < 11 ? TileRow{kNormal, row + 1} : TileRow{kHard, row - 10}; }

}  // namespace Levels
