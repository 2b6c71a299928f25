#pragma once
// The recessed panels of the window art, in pixels of each window's client area: the art
// draws them, and the captions laid over them keep inside them. One table for both.
#include <string_view>
#include <vector>

#include "forms/geometry.h"

namespace ArtPanels {

struct Panel {
  const char* form;
  int left, top, width, height;
};

inline constexpr Panel kPanels[] = {
    {"Form1", 16, 42, 402, 414},    // both boards
    {"Form1", 418, 42, 256, 264},   // both previews
    {"Form1", 448, 324, 226, 126},  // buttons, clock and banner
    {"Form2", 112, 44, 218, 180},   // the preview
    {"Form3", 27, 43, 411, 243},    // the help page
    {"Form4", 24, 42, 312, 84},     // the About text
    {"Form4", 16, 140, 328, 96},    // the records
};

// The panels of a window, by its class name.
inline std::vector<forms::PixelRect> Of(std::string_view form) {
  std::vector<forms::PixelRect> out;
  for (const Panel& p : kPanels)
    if (form == p.form) out.push_back({p.left, p.top, p.left + p.width, p.top + p.height});
  return out;
}

}  // namespace ArtPanels
