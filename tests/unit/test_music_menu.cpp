/*
 * Checks when the menu restarts its intro tune. The LbRepMus counter, which the menu's timer
 * drives, sends STOP then PLAY from 0 when its caption becomes exactly "135", and only once per
 * load.
 */
#include <gtest/gtest.h>

#include "shell/window_navigation.h"
#include "test_menu_fixture.h"

using namespace menutest;

namespace {
const std::vector<std::string> kRestart = {"STOP INTRO", "PLAY INTRO FROM 0"};
}

TEST_F(MenuTest, TheMenuCounterRestartsTheIntroAtExactly135) {
  // Only the exact text "135" restarts. Its neighbours and "135.5", which rounds near it, send
  // nothing.
  const std::pair<const char*, bool> cases[] = {{"134", false}, {"135", true}, {"136", false}, {"135.5", false}};
  for (auto [count, restarts] : cases) {
    SCOPED_TRACE(count);
    // Each case gets a fresh harness, so every menu starts from its own load.
    forms::Harness run(services());
    Form2& menu = StartMenu(run);
    mci.commands.clear();
    menu.LbRepMus.setCaption(count);
    EXPECT_EQ(mci.commands, restarts ? kRestart : std::vector<std::string>{});
  }
}

TEST_F(MenuTest, AnHourOnTheMenuRestartsTheIntroOnceAt135Seconds) {
  Form2& menu = StartMenu(h);
  mci.commands.clear();
  h.advance(200);
  EXPECT_EQ(menu.LbRepMus.caption(), "1") << "the first tick counts one";
  // Count n comes with the (n-1)th change of the wall-clock second.
  h.advance(134 * 1000 - 1 - 200);
  EXPECT_EQ(menu.LbRepMus.caption(), "134");
  EXPECT_TRUE(mci.commands.empty());
  h.advance(1);
  EXPECT_EQ(menu.LbRepMus.caption(), "135");
  EXPECT_EQ(mci.commands, kRestart);
  h.advance(3600 * 1000);
  EXPECT_EQ(mci.commands, kRestart) << "once per load";
  EXPECT_EQ(menu.TmHour.interval(), 200);
}

TEST_F(MenuTest, EachLoadOfTheMenuCountsAfresh) {
  for (int load = 0; load < 2; ++load) {
    Form2& menu = StartMenu(h);
    // A new load shows the label's design caption, so no count carries over from the unloaded
    // menu.
    EXPECT_EQ(menu.LbRepMus.caption(), "LbRepMus");
    mci.commands.clear();
    h.advance(135 * 1000);
    EXPECT_EQ(mci.commands, kRestart);
    // Unload is called directly, so it runs inside a Dispatch scope on the runtime.
    forms::Runtime::Dispatch d(h.rt());
    menu.Unload();
  }
}
