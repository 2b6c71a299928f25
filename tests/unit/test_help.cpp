/*
 * Drives the menu through the MenuTest fixture's harness h. A click on the menu's Image4 opens
 * Form3 as a modal window over the menu, and a click on its Label1 closes it. Each h.whenModal
 * call is made before the click that opens a window, and its callback runs while that window is
 * up. That is why the callback can see the menu still loaded but not taking input. The host
 * records each modal window, navigation and move for the checks made after the clicks.
 */
#include <gtest/gtest.h>

#include "shell/form3_help_window.h"
#include "shell/window_navigation.h"
#include "test_menu_fixture.h"

using namespace menutest;

TEST_F(MenuTest, HelpOpensAFreshModalHelpWindowEachTimeOverTheMenu) {
  Form2& menu = StartMenu(h);
  const std::string page = kFolder + "\\data\\html\\help.html";
  const int windowsBefore = forms::Runtime::liveForms();

  int steps = 0;
  auto readAndClose = [&](forms::Form& f) {
    ++steps;
    ASSERT_EQ(f.className(), "Form3");
    auto& help = static_cast<Form3&>(f);
    EXPECT_EQ(help.WebBrowser1.location(), page);
    EXPECT_TRUE(h.rt().isLoaded<Form2>()) << "the menu stays beneath";
    EXPECT_FALSE(h.rt().acceptsInput(menu));
    h.click(help.Label1);
    EXPECT_FALSE(h.rt().isLoaded<Form3>());
  };
  h.whenModal(readAndClose);
  h.click(menu.Image4);
  h.whenModal(readAndClose);
  h.click(menu.Image4);

  EXPECT_EQ(steps, 2);
  EXPECT_EQ(h.host().modals, (std::vector<std::string>{"Form3", "Form3"}));
  EXPECT_EQ(h.host().navigations, (std::vector<std::string>{page, page})) << "navigated again by the new window";
  EXPECT_EQ(forms::Runtime::liveForms(), windowsBefore) << "each help window is gone after Close";
  EXPECT_TRUE(h.rt().acceptsInput(menu));
  EXPECT_EQ(mci.commands, kIntroStart) << "help sends no music command";
}

TEST_F(MenuTest, TheHelpWindowDragsByItsTitleStripAndItsPanel) {
  Form2& menu = StartMenu(h);
  h.whenModal([&](forms::Form& f) {
    auto& help = static_cast<Form3&>(f);
    h.move(help.Image1, forms::kRightButton);
    h.move(help.Image1, forms::kLeftButton);
    h.moveAt(help, 300, 4500, forms::kLeftButton);  // the panel, outside the page and Close
    h.click(help.Label1);
  });
  h.click(menu.Image4);
  // Three drags are tried but only two moves are expected: the right-button drag on Image1 must
  // not move the window.
  EXPECT_EQ(h.host().moves, (std::vector<std::string>{"Form3", "Form3"}));
}
