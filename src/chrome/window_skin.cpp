#include "chrome/window_skin.h"

#include "chrome/module2_window_region.h"

namespace {
constexpr std::uint32_t kWhite = 0x00FFFFFF;
}

void ApplyWindowShape(forms::Form& form) {
  // No region (no picture to build it from): the window keeps its whole rectangle.
  auto region = Module2::CreateRegionFromPicture(form.picture(), kWhite);
  if (region)
    form.setOutline(region->outline());
  else
    form.setOutline(std::nullopt);
}

void DragWindow(forms::Form& form, int button) {
  if (button == forms::kLeftButton) form.beginSystemMove();
}
