#include "chrome/module2_window_region.h"

#include <cstddef>

namespace Module2 {

std::optional<platform::Region> CreateRegionFromPicture(const forms::Picture& picture, std::uint32_t keyColour) {
  if (!picture) return std::nullopt;
  const forms::PictureData& bits = *picture;
  const int w = bits.width, h = bits.height;
  if (w < 0 || h < 0 || bits.pixels.size() < std::size_t(w) * std::size_t(h)) return std::nullopt;

  // A colour read is 0x00BBGGRR, so a key with its top byte set matches no pixel; for
  // the others compare the stored 0x..RRGGBB against the key turned round.
  const bool keyCanMatch = (keyColour & 0xFF000000u) == 0;
  const std::uint32_t keyRgb = ((keyColour & 0xFFu) << 16) | (keyColour & 0xFF00u) | ((keyColour >> 16) & 0xFFu);
  auto isKey = [&](const std::uint32_t* row, int x) { return keyCanMatch && (row[x] & 0x00FFFFFFu) == keyRgb; };

  platform::Region region = platform::Region::rectangle(0, 0, w, h);
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = bits.pixels.data() + std::size_t(y) * std::size_t(w);
    int x = 0;
    while (x < w) {
      while (x < w && !isKey(row, x)) ++x;
      const int start = x;
      while (x < w && isKey(row, x)) ++x;
      // Each run of key pixels is cut out the moment its end is reached.
      if (start < x) region.subtract(forms::PixelRect{start, y, x, y + 1});
      ++x;  // past the pixel that ended the run
    }
  }
  return region;
}

}  // namespace Module2
