#pragma once
// A picture is an immutable bitmap shared by handle. Assigning one control's picture to
// another shares the handle, so identity comparisons between controls work.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace forms {

struct PictureData {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // row-major, 0xAARRGGBB
  std::string source;                 // the file it came from, for messages

  std::uint32_t rgb(int x, int y) const { return pixels[std::size_t(y) * width + x] & 0x00FFFFFFu; }
};

using Picture = std::shared_ptr<const PictureData>;

inline Picture makePicture(int width, int height, std::vector<std::uint32_t> pixels, std::string source = {}) {
  auto p = std::make_shared<PictureData>();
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
