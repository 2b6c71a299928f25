#pragma once
// A picture is an immutable bitmap shared by handle. Assigning one control's picture to
// another shares the handle, so identity comparisons between controls work.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace forms {

// How a picture's pixels use their alpha. A view draws an opaque or see-through picture
// straight from its pixels; only one with partly transparent pixels needs blending.
enum class Alpha : std::uint8_t {
  kOpaque,      // every pixel 0xFF______
  kSeeThrough,  // every pixel opaque or 0 (fully transparent, no colour): premultiplied too
  kPartial,     // some pixel partly transparent, or transparent with a colour
};

struct PictureData {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // row-major, 0xAARRGGBB
  std::string source;                 // the file it came from, for messages
  Alpha alpha = Alpha::kOpaque;       // found from the pixels by makePicture

  std::uint32_t rgb(int x, int y) const { return pixels[std::size_t(y) * width + x] & 0x00FFFFFFu; }
};

using Picture = std::shared_ptr<const PictureData>;

inline Alpha alphaOf(const std::vector<std::uint32_t>& pixels) {
  Alpha alpha = Alpha::kOpaque;
  for (std::uint32_t px : pixels) {
    if (px >= 0xFF000000u) continue;
    if (px != 0) return Alpha::kPartial;
    alpha = Alpha::kSeeThrough;
  }
  return alpha;
}

inline Picture makePicture(int width, int height, std::vector<std::uint32_t> pixels, std::string source = {}) {
  auto p = std::make_shared<PictureData>();
  p->alpha = alphaOf(pixels);
  p->width = width;
  p->height = height;
  p->pixels = std::move(pixels);
  p->source = std::move(source);
  return p;
}

// A picture filled with one colour (0xRRGGBB), for tests and placeholders.
inline Picture solidPicture(int width, int height, std::uint32_t rgb) {
  return makePicture(width, height, std::vector<std::uint32_t>(std::size_t(width) * height, 0xFF000000u | rgb));
}

}  // namespace forms
