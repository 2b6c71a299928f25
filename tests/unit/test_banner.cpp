// The banner's rotation on virtual time and where its clicks and the link lead.
#include <gtest/gtest.h>

#include "chrome/web_links.h"
#include "game_window_fixture.h"

namespace {

using gametest::GameWindowTest;

// Which frame the banner shows: 1 to 4, 0 for its design picture.
int frame(Form1& f) {
  // The shown frame is found by comparing the banner's picture with each holder image's picture.
  // Before the first turn it matches none, and the result is 0.
  const forms::Image* holders[] = {&f.Ind1, &f.Ind2, &f.Ind3, &f.Ind4};
  for (int i = 0; i < 4; ++i)
    if (f.ImgBanner.picture() == holders[i]->picture()) return i + 1;
  return 0;
}

TEST_F(GameWindowTest, TheBannerTurnsEveryFiveSecondsAfterHalfASecond) {
  Form1& f = startGame(true);
  ASSERT_TRUE(f.ImgBanner.picture());
  ASSERT_TRUE(f.Ind1.picture());
  const struct {
    std::int64_t atMs;
    int frame;
  } schedule[] = {{0, 0},     {499, 0},   {500, 1},   {4900, 1},  {5000, 2},  {10000, 3},
                  {15000, 4}, {19900, 4}, {20000, 1}, {20500, 1}, {25000, 2}, {40000, 1}};
  for (const auto& s : schedule) {
    // Steps by the gap to the entry's absolute time, so each entry is checked at its exact
    // millisecond. The schedule must therefore stay in ascending order.
    h.advance(s.atMs - h.clock().nowMs());
    EXPECT_EQ(frame(f), s.frame) << s.atMs << " ms";
  }
  EXPECT_EQ(f.BannerTickCount, 0);
}

TEST_F(GameWindowTest, TheBannerTakesEachFramesSize) {
  Form1& f = startGame(true);
  // At 500 ms frame 1 is up, and 4500 ms later frame 2 is; their different sizes show the banner
  // resizing to each frame.
  h.advance(500);
  EXPECT_EQ(f.ImgBanner.width(), 1500);
  EXPECT_EQ(f.ImgBanner.height(), 525);
  h.advance(4500);
  EXPECT_EQ(f.ImgBanner.width(), 1530);
  EXPECT_EQ(f.ImgBanner.height(), 555);
}

TEST_F(GameWindowTest, ABannerClickOpensTheSiteOfTheFrameShown) {
  Form1& f = startGame(true);
  const struct {
    std::int64_t atMs;
    const char* site;
  } clicks[] = {{100, WebLinks::PartnerSiteB},  // design picture: frame 2's artwork
                {1000, WebLinks::PartnerSiteA},
                {6000, WebLinks::PartnerSiteB},
                {11000, WebLinks::PartnerSiteA},
                {16000, WebLinks::PartnerSiteB}};
  std::vector<std::string> expected;
  for (const auto& c : clicks) {
    // Frames 1 to 4 lead to sites A, B, A, B in turn, so the clicks at 1, 6, 11 and 16 s
    // alternate.
    h.advance(c.atMs - h.clock().nowMs());
    h.click(f.ImgBanner);
    expected.push_back(c.site);
  }
  EXPECT_EQ(opener.urls, expected);
}

TEST_F(GameWindowTest, TheLinkOpensTheProductSiteAlsoDuringAShuffle) {
  Form1& f = startGame(true);
  // At 3 s the game's shuffle run is still going; the link is hit by form position rather than as
  // a control.
  h.advance(3000);
  h.clickAt(f, 7000, 7150);
  EXPECT_EQ(opener.urls, std::vector<std::string>{WebLinks::ProductSite});
}

}  // namespace
