#pragma once
// Pixel rectangles for window outlines: right and bottom are exclusive.
#include <vector>

namespace forms {

struct PixelRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const PixelRect&) const = default;
};

// A window outline as one-pixel-high or taller rectangles, rows top to bottom and
// left to right within a row (y-x banded), ready for the view's window mask.
using Outline = std::vector<PixelRect>;

}  // namespace forms
