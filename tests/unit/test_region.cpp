// Window outlines cut from pictures, and the region type under them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "chrome/module2_window_region.h"
#include "forms/picture.h"
#include "platform/region.h"

namespace {

using platform::Region;

constexpr std::uint32_t kWhite = 0x00FFFFFF;  // 0x00BBGGRR

// One character per pixel; values are 0xAARRGGBB as the pictures store them.
std::uint32_t pixelOf(char c) {
  switch (c) {
    case '.':
      return 0xFFFFFFFF;  // white
    case '#':
      return 0xFF336699;
    case 'b':
      return 0xFFFFFFFE;  // 0x00FEFFFF: blue one step short of white
    case 'r':
      return 0xFFFEFFFF;  // red one step short of white
    case 't':
      return 0x00FFFFFF;  // white, fully transparent
    case 'k':
      return 0x00000000;  // black, fully transparent
    case 'R':
      return 0xFFFF0000;  // pure red, 0x000000FF as a key colour
    case 'B':
      return 0xFF0000FF;  // pure blue
  }
  ADD_FAILURE() << "unknown pixel " << c;
  return 0;
}

forms::Picture pictureOf(const std::vector<std::string>& rows) {
  const int h = int(rows.size()), w = h ? int(rows[0].size()) : 0;
  std::vector<std::uint32_t> px;
  for (const auto& r : rows)
    for (char c : r) px.push_back(pixelOf(c));
  return forms::makePicture(w, h, std::move(px));
}

// The outline must be y-x banded: proper rectangles, bands in order without overlap,
// rectangles of a band left to right without touching.
void expectBanded(const forms::Outline& out) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto& r = out[i];
    ASSERT_LT(r.left, r.right) << i;
    ASSERT_LT(r.top, r.bottom) << i;
    if (i == 0) continue;
    const auto& p = out[i - 1];
    if (r.top == p.top) {
      ASSERT_EQ(r.bottom, p.bottom) << i;
      ASSERT_GT(r.left, p.right) << i;
    } else {
      ASSERT_GE(r.top, p.bottom) << i;
    }
  }
}

// The region, read both through contains() and by painting its outline, holds exactly
// the pixels that `inside` says, and nothing around the w x h rectangle.
template <class Inside>
void expectPixels(const Region& region, int w, int h, Inside inside) {
  const forms::Outline out = region.outline();
  expectBanded(out);
  std::vector<int> painted(std::size_t(w + 2) * std::size_t(h + 2), 0);
  for (const auto& r : out)
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        ASSERT_TRUE(x >= -1 && x <= w && y >= -1 && y <= h) << "outline leaves the frame";
        ++painted[std::size_t(y + 1) * std::size_t(w + 2) + std::size_t(x + 1)];
      }
  for (int y = -1; y <= h; ++y)
    for (int x = -1; x <= w; ++x) {
      const bool want = x >= 0 && y >= 0 && x < w && y < h && inside(x, y);
      EXPECT_EQ(region.contains(x, y), want) << "contains(" << x << ", " << y << ")";
      EXPECT_EQ(painted[std::size_t(y + 1) * std::size_t(w + 2) + std::size_t(x + 1)], want ? 1 : 0)
          << "outline at (" << x << ", " << y << ")";
    }
  EXPECT_EQ(region.isEmpty(), out.empty());
}

struct OutlineCase {
  const char* name;
  std::vector<std::string> picture;
  std::uint32_t key;
  std::string cut;          // the pixel characters that must be cut away
  forms::Outline expected;  // empty: check the pixels only
};

const OutlineCase kOutlineCases[] = {
    {"no white: the whole rectangle", {"#####", "#b#r#", "#####"}, kWhite, ".t", {{0, 0, 5, 3}}},
    {"row white edge to edge", {"####", "....", "####"}, kWhite, ".t", {{0, 0, 4, 1}, {0, 2, 4, 3}}},
    {"white run touching the right edge",
     {"##..", "#...", "####"},
     kWhite,
     ".t",
     {{0, 0, 2, 1}, {0, 1, 1, 2}, {0, 2, 4, 3}}},
    {"near-white pixels stay", {"b.r", "..."}, kWhite, ".t", {{0, 0, 1, 1}, {2, 0, 3, 1}}},
    {"several runs a row, identical rows form one band",
     {".#..#.#.", ".#..#.#.", "..##....", "#......#"},
     kWhite,
     ".t",
     {{1, 0, 2, 2}, {4, 0, 5, 2}, {6, 0, 7, 2}, {2, 2, 4, 3}, {0, 3, 1, 4}, {7, 3, 8, 4}}},
    {"all white: empty", {"...", "..."}, kWhite, ".t", {}},
    {"alpha is not read: transparent pixels count by colour", {"t#k", "kt#"}, kWhite, ".t", {}},
    {"key colour is 0x00BBGGRR: red key cuts red, not blue", {"RB.R", "BRRB"}, 0x000000FF, "R", {}},
    {"a key with its top byte set matches nothing", {"..", ".#"}, 0x01FFFFFF, "", {{0, 0, 2, 2}}},
};

TEST(CreateRegionFromPicture, HoldsExactlyThePixelsNotOfTheKeyColour) {
  for (const auto& c : kOutlineCases) {
    SCOPED_TRACE(c.name);
    const forms::Picture pic = pictureOf(c.picture);
    const auto region = Module2::CreateRegionFromPicture(pic, c.key);
    ASSERT_TRUE(region.has_value());
    expectPixels(*region, pic->width, pic->height, [&](int x, int y) {
      return c.cut.find(c.picture[std::size_t(y)][std::size_t(x)]) == std::string::npos;
    });
    if (!c.expected.empty()) {
      EXPECT_EQ(region->outline(), c.expected);
    }
  }
}

TEST(CreateRegionFromPicture, RandomPictureMatchesPixelByPixel) {
  std::mt19937 rng(12345);
  const int w = 97, h = 61;
  std::vector<std::uint32_t> px(std::size_t(w) * h);
  // Runs of white and of colours, some touching either edge, some near-white.
  for (std::size_t i = 0; i < px.size();) {
    const std::uint32_t colour =
        std::array<std::uint32_t, 4>{0xFFFFFFFF, 0xFF102030, 0xFFFFFFFE, 0xFFFFFFFF}[rng() % 4];
    for (std::size_t n = 1 + rng() % 9; n > 0 && i < px.size(); --n) px[i++] = colour;
  }
  const auto pic = forms::makePicture(w, h, px);
  const auto region = Module2::CreateRegionFromPicture(pic, kWhite);
  ASSERT_TRUE(region.has_value());
  expectPixels(*region, w, h, [&](int x, int y) { return px[std::size_t(y) * w + x] != 0xFFFFFFFF; });
}

TEST(CreateRegionFromPicture, NoRegionWithoutAPicture) {
  EXPECT_FALSE(Module2::CreateRegionFromPicture(nullptr, kWhite).has_value());
  // Pixels that do not cover the stated size cannot be read.
  EXPECT_FALSE(Module2::CreateRegionFromPicture(forms::makePicture(4, 4, {0, 0, 0}), kWhite));
  const auto empty = Module2::CreateRegionFromPicture(forms::makePicture(0, 0, {}), kWhite);
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->isEmpty());
}

TEST(Region, RectanglesAndDifferences) {
  EXPECT_TRUE(Region().isEmpty());
  EXPECT_TRUE(Region::rectangle(3, 1, 3, 9).isEmpty());
  EXPECT_EQ(Region::rectangle(5, 4, 1, 2).outline(), (forms::Outline{{1, 2, 5, 4}}));

  // A hole: rows above and below stay whole, the rows of the hole split in two.
  EXPECT_EQ(difference(Region::rectangle(0, 0, 10, 4), Region::rectangle(3, 1, 6, 3)).outline(),
            (forms::Outline{{0, 0, 10, 1}, {0, 1, 3, 3}, {6, 1, 10, 3}, {0, 3, 10, 4}}));
  // A cut reaching past the region only removes what overlaps.
  EXPECT_EQ(difference(Region::rectangle(0, 0, 4, 4), Region::rectangle(-2, -2, 2, 2)).outline(),
            (forms::Outline{{2, 0, 4, 2}, {0, 2, 4, 4}}));
  // Subtracting a many-span region: one cut spanning several spans and gaps.
  Region stripes = Region::rectangle(0, 0, 10, 1);
  for (int x : {2, 5, 8}) stripes.subtract(Region::rectangle(x, 0, x + 1, 1));
  Region cut = Region::rectangle(1, 0, 7, 1);
  EXPECT_EQ(difference(stripes, cut).outline(), (forms::Outline{{0, 0, 1, 1}, {7, 0, 8, 1}, {9, 0, 10, 1}}));
  EXPECT_EQ(difference(cut, stripes).outline(), (forms::Outline{{2, 0, 3, 1}, {5, 0, 6, 1}}));
}

// Many random cuts, of one row and of several, against a plain pixel mask.
TEST(Region, RandomCutsMatchAPixelMask) {
  std::mt19937 rng(7);
  const int w = 23, h = 13;
  Region region = Region::rectangle(0, 0, w, h);
  std::vector<bool> mask(std::size_t(w) * h, true);
  for (int step = 0; step < 60; ++step) {
    const int l = int(rng() % (w + 4)) - 2, t = int(rng() % (h + 4)) - 2;
    const int r = l + int(rng() % 8), b = t + (step % 3 ? 1 : int(rng() % 5));
    region.subtract(Region::rectangle(l, t, r, b));
    for (int y = std::max(t, 0); y < std::min(b, h); ++y)
      for (int x = std::max(l, 0); x < std::min(r, w); ++x) mask[std::size_t(y) * w + x] = false;
    SCOPED_TRACE(step);
    expectPixels(region, w, h, [&](int x, int y) { return bool(mask[std::size_t(y) * w + x]); });
    if (HasFailure()) return;
  }
}

}  // namespace
