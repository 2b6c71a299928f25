#include "chrome/window_skin.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "chrome/art_panels.h"
#include "chrome/module2_window_region.h"

namespace {
constexpr std::uint32_t kWhite = 0x00FFFFFF;

// Art larger than its window is cut to the window: nothing outside it is ever seen, and an
// outline reaching far beyond it can be more than the window system takes in one request.
forms::Picture cutToWindow(const forms::Form& form, const forms::Picture& picture) {
  const int w = int(std::lround(form.width() / forms::kTwipsPerPixel));
  const int h = int(std::lround(form.height() / forms::kTwipsPerPixel));
  if (!picture || (picture->width <= w && picture->height <= h)) return picture;
  const forms::PictureData& whole = *picture;
  if (whole.width < 0 || whole.height < 0 || whole.pixels.size() < std::size_t(whole.width) * std::size_t(whole.height))
    return picture;  // damaged: the region's own checks refuse it
  const int cw = std::clamp(w, 0, whole.width), ch = std::clamp(h, 0, whole.height);
  std::vector<std::uint32_t> pixels;
  pixels.reserve(std::size_t(cw) * std::size_t(ch));
  for (int y = 0; y < ch; ++y) {
    const auto row = whole.pixels.begin() + std::ptrdiff_t(std::size_t(y) * std::size_t(whole.width));
    pixels.insert(pixels.end(), row, row + cw);
  }
  return forms::makePicture(cw, ch, std::move(pixels), whole.source);
}

}  // namespace

void ApplyWindowShape(forms::Form& form) {
  form.panels = ArtPanels::Of(form.className());
  // No region (no picture to build it from): the window keeps its whole rectangle.
  auto region = Module2::CreateRegionFromPicture(cutToWindow(form, form.picture()), kWhite);
  if (region)
    form.setOutline(region->outline());
  else
    form.setOutline(std::nullopt);
}

void DragWindow(forms::Form& form, int button) {
  if (button == forms::kLeftButton) form.beginSystemMove();
}
