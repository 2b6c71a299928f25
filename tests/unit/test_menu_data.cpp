// The menu over the built program folder: the shipped pictures, art, tunes and help page.
#include <gtest/gtest.h>

#include <filesystem>

#include "board/form1_game_window.h"
#include "platform/paths.h"
#include "shell/form2_menu_window.h"
#include "shell/form3_help_window.h"
#include "shell/window_navigation.h"
#include "support/game_services.h"

namespace {

class MenuOverShippedData : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(std::filesystem::path(TP_PROGRAM_DIR) / "Data" / "Images"))
      GTEST_SKIP() << "the data files are not built";
  }
  Form2& Start() {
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
  EXPECT_NE(gs.mci.commands[0].find("TYIntro.mus TYPE SEQUENCER ALIAS INTRO"), std::string::npos) << gs.mci.commands[0];
  for (forms::Image* arrow : {&menu.Image6, &menu.Image5}) {
    for (int i = 0; i < 24; ++i) {
      h.click(*arrow);
      forms::Image& shown = menu.ImgHorizontal.visible() ? menu.ImgHorizontal : menu.ImgVertical;
      EXPECT_NE(shown.picture(), nullptr) << "picture " << menu.LbCual.caption();
    }
  }
  EXPECT_TRUE(h.host().messages.empty()) << h.host().messages.front();
}

TEST_F(MenuOverShippedData, PlayThenBackComesHomeToAFreshMenu) {
  Form2& menu = Start();
  for (int i = 0; i < 9; ++i) h.click(menu.Image6);  // picture 10, Hard
  h.click(menu.Image2);
  ASSERT_TRUE(h.host().messages.empty()) << h.host().messages.front();
  ASSERT_FALSE(h.rt().isLoaded<Form2>());
  Form1& game = *h.rt().find<Form1>();
  EXPECT_TRUE(game.shown());
  EXPECT_EQ(game.Timer2.interval(), 1000);

  {
    forms::Runtime::Dispatch d(h.rt());
    game.Image4_Click();
  }
  Form2* back = h.rt().find<Form2>();
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->shown());
  EXPECT_EQ(back->LbCual.caption(), "1");
  EXPECT_EQ(back->LbDificultad.caption(), "Normal");
  EXPECT_NE(back->ImgHorizontal.picture(), nullptr);
  EXPECT_EQ(back->ImgVertical.picture(), nullptr);
}

TEST_F(MenuOverShippedData, TheHelpPageTheWindowNavigatesToExists) {
  Form2& menu = Start();
  h.whenModal([&](forms::Form& f) { h.click(static_cast<Form3&>(f).Label1); });
  h.click(menu.Image4);
  ASSERT_EQ(h.host().navigations.size(), 1u);
  // Written "data\html\help.html" against the folder "Data": found without regard to case.
  EXPECT_TRUE(platform::resolvePath(h.host().navigations[0]).has_value()) << h.host().navigations[0];
}
