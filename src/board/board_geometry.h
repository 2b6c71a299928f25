#pragma once
// Where the cells of the two boards lie, and the one rule that says whether a tile is
// the blank's neighbour. Positions are 32-bit float twips; neighbouring cells overlap by
// 15 twips, so a neighbour stands one cell less 15 away. Tile clicks and shuffle steps
// both use Adjacent and Exchange, so they can never disagree.
#include <array>
#include <cstdint>

#include "forms/control.h"

namespace BoardGeometry {

inline constexpr float kOverlap = 15.0f;

struct Board {
  float cellWidth, cellHeight;
  int cols, rows;
  std::array<float, 4> lefts;  // Left of each column (only `cols` used)
  std::array<float, 5> tops;   // Top of each row (only `rows` used)
  int tiles() const { return cols * rows - 1; }
  // Home of tile n (1-based) in reading order; n = tiles() + 1 is the blank's home.
  float homeLeft(int n) const { return lefts[std::size_t((n - 1) % cols)]; }
  float homeTop(int n) const { return tops[std::size_t((n - 1) / cols)]; }
};

inline constexpr Board kNormal{1455.0f, 1455.0f, 4, 3, {360, 1800, 3240, 4680}, {1200, 2640, 4080, 0, 0}};
inline constexpr Board kHard{1545.0f, 1215.0f, 3, 5, {600, 2130, 3660, 0}, {720, 1920, 3120, 4320, 5520}};

// Where the tile stands seen from the blank.
enum class Side { Below, Above, Right, Left };

// A position plus a constant, added in 64-bit float and rounded to 32-bit float.
inline float Sum(float position, float constant) {
  return static_cast<float>(static_cast<double>(position) + static_cast<double>(constant));
}

// Exact comparisons, no tolerance: a tile one twip off its cell is nobody's neighbour.
// Both comparisons are made before they are combined.
inline bool Adjacent(Side side, float tileLeft, float tileTop, float blankLeft, float blankTop, float cellHeight,
                     float cellWidth) {
  bool sums = false, aligned = false;
  switch (side) {
    case Side::Below:
      sums = Sum(tileTop, kOverlap) == Sum(blankTop, cellHeight);
      aligned = tileLeft == blankLeft;
      break;
    case Side::Above:
      sums = Sum(tileTop, cellHeight) == Sum(blankTop, kOverlap);
      aligned = tileLeft == blankLeft;
      break;
    case Side::Right:
      sums = Sum(tileLeft, kOverlap) == Sum(blankLeft, cellWidth);
      aligned = tileTop == blankTop;
      break;
    case Side::Left:
      sums = Sum(tileLeft, cellWidth) == Sum(blankLeft, kOverlap);
      aligned = tileTop == blankTop;
      break;
  }
  return sums && aligned;
}

inline bool Adjacent(Side side, const forms::Image& tile, const forms::Image& blank, float cellHeight,
                     float cellWidth) {
  return Adjacent(side, tile.left(), tile.top(), blank.left(), blank.top(), cellHeight, cellWidth);
}

// Tile and blank swap cells: four writes in this order, every value one that was read.
inline void Exchange(forms::Image& tile, forms::Image& blank) {
  const float blankTop = blank.top();
  const float blankLeft = blank.left();
  blank.setTop(tile.top());
  blank.setLeft(tile.left());
  tile.setTop(blankTop);
  tile.setLeft(blankLeft);
}

}  // namespace BoardGeometry
