// The menu over the built program folder: the shipped pictures, art, tunes and help page.
#include <gtest/gtest.h>

#include <filesystem>

#include "board/form1_game_window.h"
#include "board/picture_numbers.h"
#include "platform/paths.h"
#include "shell/form2_menu_window.h"
#include "shell/form3_help_window.h"
#include "shell/window_navigation.h"
#include "support/game_services.h"

namespace {

// Runs against the built program folder rather than in-memory pictures, so these tests read the
// shipped data. gs is declared before h because the harness is built from gs.services().
class MenuOverShippedData : public ::testing::Test {
 protected:
  void SetUp() override {
    // This skips instead of failing when the data step has not produced Data/Images, so the rest
    // of the suite still runs.
    if (!std::filesystem::exists(std::filesystem::path(TP_PROGRAM_DIR) / "Data" / "Images"))
      GTEST_SKIP() << "the data files are not built";
  }
  Form2& Start() {
    // StartProgram loads and shows the menu. The dereferenced find assumes a Form2 is loaded
    // afterwards.
    StartProgram(h.rt());
    return *h.rt().find<Form2>();
  }
  support::GameServices gs;
  forms::Harness h{gs.services()};
};

}  // namespace

TEST_F(MenuOverShippedData, EveryPreviewLoadsAndTheWindowIsShaped) {
  Form2& menu = Start();
  EXPECT_TRUE(menu.outline().has_value());
  ASSERT_FALSE(gs.mci.commands.empty());
  // This matches a substring because the command opens the tune through its folder-dependent path,
  // which precedes the alias part.
  EXPECT_NE(gs.mci.commands[0].find("TYIntro.mus TYPE SEQUENCER ALIAS INTRO"), std::string::npos) << gs.mci.commands[0];
  // Clicking each arrow kPictureCount times steps through the previews in both directions,
  // checking the picture shown after every step.
  for (forms::Image* arrow : {&menu.Image6, &menu.Image5}) {
    for (int i = 0; i < Levels::kPictureCount; ++i) {
      h.click(*arrow);
      // Only one of the two preview images is visible at a time. The check reads whichever one is
      // shown.
      forms::Image& shown = menu.ImgHorizontal.visible() ? menu.ImgHorizontal : menu.ImgVertical;
      EXPECT_NE(shown.picture(), nullptr) << "picture " << menu.LbCual.caption();
    }
  }
  // Any message box raised while loading lands in messages. The streamed front() is only evaluated
  // when the expectation fails.
  EXPECT_TRUE(h.host().messages.empty()) << h.host().messages.front();
}

TEST_F(MenuOverShippedData, PlayThenBackComesHomeToAFreshMenu) {
  Form2& menu = Start();
  for (int i = 0; i < 9; ++i) h.click(menu.Image6);  // picture 10, Hard
  // Image2 is the Play button. It must unload the menu and show Form1 without raising a message.
  h.click(menu.Image2);
  ASSERT_TRUE(h.host().messages.empty()) << h.host().messages.front();
  ASSERT_FALSE(h.rt().isLoaded<Form2>());
  Form1& game = *h.rt().find<Form1>();
  EXPECT_TRUE(game.shown());
  EXPECT_EQ(game.Timer2.interval(), 1000);

  {
    forms::Runtime::Dispatch d(h.rt());
    // The game's back handler is called directly, inside a Dispatch scope that closes before the
    // menu is looked up again.
    game.Image4_Click();
  }
  Form2* back = h.rt().find<Form2>();
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->shown());
  // The returning menu is a fresh load: picture 1 on Normal, not the picture 10 on Hard chosen
  // before. Its preview is in ImgHorizontal, and ImgVertical holds nothing.
  EXPECT_EQ(back->LbCual.caption(), "1");
  EXPECT_EQ(back->LbDificultad.caption(), "Normal");
  EXPECT_NE(back->ImgHorizontal.picture(), nullptr);
  EXPECT_EQ(back->ImgVertical.picture(), nullptr);
}

TEST_F(MenuOverShippedData, TheHelpPageTheWindowNavigatesToExists) {
  Form2& menu = Start();
  // Image4 opens Form3 modally. The callback answers by clicking its Label1, which must record
  // exactly one navigation.
  h.whenModal([&](forms::Form& f) { h.click(static_cast<Form3&>(f).Label1); });
  h.click(menu.Image4);
  ASSERT_EQ(h.host().navigations.size(), 1u);
  // Written "data\html\help.html" against the folder "Data": found without regard to case.
  EXPECT_TRUE(platform::resolvePath(h.host().navigations[0]).has_value()) << h.host().navigations[0];
}

// The buttons as the windows show them from the shipped art: a picture shown at its own size
// sizes its image, so each must be exactly its design box (a taller one would hover and
// click as the button below the box), and no painted pixel may lie on its caption.
TEST_F(MenuOverShippedData, EveryButtonsArtFitsItsBoxAndLeavesItsCaptionClear) {
  // The windows are loaded, not started, so each image keeps the size its shipped art gives it.
  Form2& menu = h.load<Form2>();
  Form1& game = h.load<Form1>();
  // Each case names the form, the button, its design box in twips, and its caption label, or null
  // for the arrows and the game's buttons.
  const struct {
    forms::Form& form;
    forms::Image& button;
    forms::TwipRect box;
    const forms::Label* caption;
  } cases[] = {
      {menu, menu.Image2, {720, 1020, 480, 480}, &menu.LbPlay},
      {menu, menu.Image4, {585, 1665, 720, 600}, &menu.LbHelp},
      {menu, menu.Image7, {720, 2580, 480, 480}, &menu.LbExit},
      {menu, menu.Image5, {1770, 3390, 480, 480}, nullptr},
      {menu, menu.Image6, {4350, 3405, 480, 480}, nullptr},
      {game, game.Image4, {6840, 4980, 480, 480}, nullptr},
      {game, game.Image2, {6840, 5580, 480, 480}, nullptr},
      {game, game.Image3, {6840, 6285, 480, 480}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form.className() + "." + c.button.name());
    const forms::Picture& pic = c.button.picture();
    ASSERT_NE(pic, nullptr);
    const forms::TwipRect& r = c.button.rect();
    EXPECT_EQ(r.left, c.box.left);
    EXPECT_EQ(r.top, c.box.top);
    EXPECT_EQ(r.width, c.box.width);
    EXPECT_EQ(r.height, c.box.height);
    // A point just under the box, 15 twips in from its left, must hit something else. An image
    // taller than its box would claim it.
    EXPECT_NE(c.form.hitTest(c.box.left + 15, c.box.top + c.box.height + 7), &c.button)
        << "the strip below the box belongs to the button";

    int painted = 0, onCaption = 0;
    for (int y = 0; y < pic->height; ++y)
      for (int x = 0; x < pic->width; ++x) {
        // The top byte of 0xAARRGGBB is alpha. Fully transparent pixels are neither painted nor
        // checked.
        if ((pic->pixels[std::size_t(y) * pic->width + x] >> 24) == 0) continue;
        ++painted;
        const float px = r.left + x * forms::kTwipsPerPixel, py = r.top + y * forms::kTwipsPerPixel;
        // With no caption, the rectangle is {0,0,0,0}. px < 0 never holds for a button at a
        // positive left, so onCaption stays 0.
        const forms::TwipRect& cap = c.caption ? c.caption->rect() : forms::TwipRect{};
        // This is a half-open overlap test of the pixel's square [px, px + kTwipsPerPixel) against
        // the caption rectangle on both axes.
        if (px < cap.left + cap.width && px + forms::kTwipsPerPixel > cap.left && py < cap.top + cap.height &&
            py + forms::kTwipsPerPixel > cap.top)
          ++onCaption;
      }
    EXPECT_GT(painted, 20 * 20) << "hardly any art";
    // c.caption is only dereferenced when onCaption is nonzero, which needs a caption.
    EXPECT_EQ(onCaption, 0) << "painted pixels on the caption " << c.caption->name();
  }
}
