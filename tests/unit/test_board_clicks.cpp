// Tile clicks: a move into the blank, the click count, the stacking order on the
// overlap strips, and the hand-over of a solved game.
#include <gtest/gtest.h>

#include "board/board_geometry.h"
#include "board/level_table.h"
#include "game_window_fixture.h"
#include "records/form5_completion_dialog.h"
#include "shell/form2_menu_window.h"
#include "shell/window_navigation.h"

namespace {

using gametest::GameWindowTest;

struct Position {
  float left, top;
};

std::map<std::string, Position> positions(Form1& f) {
  std::map<std::string, Position> out;
  for (forms::Control* c : f.controls())
    if (c->kind() == forms::Kind::Image) out[c->name()] = {c->left(), c->top()};
  return out;
}

TEST_F(GameWindowTest, ANeighbourSwapsWithTheBlankAndCountsOnce) {
  Form1& f = playableBoard();
  auto before = positions(f);
  h.click(f.ImE8);  // above the blank
  EXPECT_EQ(f.ImE8.left(), 4680);
  EXPECT_EQ(f.ImE8.top(), 4080);
  EXPECT_EQ(f.ImENo.left(), 4680);
  EXPECT_EQ(f.ImENo.top(), 2640);
  EXPECT_EQ(f.LbClicks.caption(), "1");
  auto after = positions(f);
  for (auto& [name, p] : before)
    if (name != "ImE8" && name != "ImENo") {
      EXPECT_TRUE(after[name].left == p.left && after[name].top == p.top) << name;
    }

  h.click(f.ImE7);  // left of the blank now
  EXPECT_EQ(f.ImE7.left(), 4680);
  EXPECT_EQ(f.ImENo.left(), 3240);
  EXPECT_EQ(f.LbClicks.caption(), "2");
  EXPECT_TRUE(events.empty());
}

TEST_F(GameWindowTest, ClicksAwayFromTheBlankOrOnItMoveAndCountNothing) {
  Form1& f = playableBoard();
  h.click(f.ImE11);  // blank to 3240, 4080; the board is no longer solved, so the solved test lets the game go on
  ASSERT_EQ(f.LbClicks.caption(), "1");
  auto before = positions(f);
  for (forms::Image* im : {&f.ImE8 /* diagonal */, &f.ImE9 /* two cells left */, &f.ImE3 /* two up */, &f.ImENo})
    h.click(*im);
  EXPECT_EQ(positions(f).size(), before.size());
  for (auto& [name, p] : positions(f)) EXPECT_TRUE(before[name].left == p.left && before[name].top == p.top) << name;
  EXPECT_EQ(f.LbClicks.caption(), "1");
  EXPECT_TRUE(events.empty());
}

TEST_F(GameWindowTest, ATileOneTwipOffItsCellIsNobodysNeighbour) {
  Form1& f = playableBoard();
  f.ImE11.setTop(4081);
  h.click(f.ImE11);
  EXPECT_EQ(f.ImE11.left(), 3240);
  EXPECT_EQ(f.LbClicks.caption(), "0");
}

TEST_F(GameWindowTest, TheOverlapStripBelongsToTheUpperImage) {
  Form1& f = playableBoard();
  // ImENo lies above ImE11: the strip they share takes no move although ImE11 is a neighbour.
  h.clickAt(f, 4687, 4500);
  EXPECT_EQ(f.ImE11.left(), 3240);
  // ImE8 lies above ImE7: the strip is ImE8's, which stands above the blank and comes down.
  h.clickAt(f, 4687, 3000);
  EXPECT_EQ(f.ImE8.top(), 4080);
  EXPECT_EQ(f.ImE7.left(), 3240);
  EXPECT_EQ(f.LbClicks.caption(), "1");
}

TEST_F(GameWindowTest, OnTheHardBoardTheStripGoesToTheUpperTileWhereverTheTilesStand) {
  Form1& f = playableBoard(false);
  h.clickAt(f, 3667, 6000);  // ImGNo over ImG14
  EXPECT_EQ(f.ImG14.left(), 2130);
  h.clickAt(f, 2500, 5527);  // ImG14 over ImG11: ImG14 is left of the blank and moves right
  EXPECT_EQ(f.ImG14.left(), 3660);
  EXPECT_EQ(f.ImG11.top(), 4320);
  EXPECT_EQ(f.LbClicks.caption(), "1");
}

TEST_F(GameWindowTest, TheCompletingMoveIsCountedBeforeTheHandOverAndBackFollows) {
  for (bool normal : {true, false}) {
    SCOPED_TRACE(normal ? "Normal" : "Hard");
    events.clear();
    mci.commands.clear();
    Form1& f = playableBoard(normal);
    forms::Image& last = normal ? f.ImE11 : f.ImG14;
    f.LbCount.setCaption("01:23");
    h.click(last);
    EXPECT_TRUE(events.empty());
    h.click(last);  // back home: solved
    EXPECT_EQ(events, (std::vector<std::string>{"handover clicks=2 time=01:23", "menu (game loaded)"}));
    EXPECT_FALSE(h.rt().isLoaded<Form1>());
    ASSERT_EQ(mci.commands.size(), 4u);
    EXPECT_EQ(mci.commands[0], "STOP INTRO");
    EXPECT_EQ(mci.commands[1], "CLOSE INTRO");
    EXPECT_EQ(mci.commands[2].rfind("OPEN ", 0), 0u);
    EXPECT_NE(mci.commands[2].find(" TYPE SEQUENCER ALIAS INTRO"), std::string::npos);
    EXPECT_EQ(mci.commands[3], "PLAY INTRO FROM 0");
  }
}

TEST_F(GameWindowTest, AnAlreadySolvedBoardEndsAtAClickThatMovesNothing) {
  Form1& f = playableBoard();
  f.LbClicks.setCaption("abc");  // no number reads as 0
  h.click(f.ImE1);
  EXPECT_EQ(events, (std::vector<std::string>{"handover clicks=abc time=0", "menu (game loaded)"}));
}

// Every tile of the Normal board and its blank back on their home cells, then the last
// tile moved one cell left: the board is one click (on ImE11) from solved.
void almostSolve(Form1& f) {
  const Levels::Level& level = Levels::kNormal;
  for (int n = 1; n <= level.count() + 1; ++n) {
    forms::Image& im = n <= level.count() ? f.*level.tiles[std::size_t(n - 1)] : f.*level.blank;
    im.setLeft(level.geometry.homeLeft(n));
    im.setTop(level.geometry.homeTop(n));
  }
  BoardGeometry::Exchange(f.ImE11, f.ImENo);
}

// A board solved while a shuffle run is going is no finished game: the run goes on, ends
// with "Done" and a fresh clock, and nothing is handed over behind the player's back.
TEST_F(GameWindowTest, ABoardSolvedDuringAShuffleRunDoesNotEndTheGame) {
  const struct {
    const char* what;
    std::int64_t clickAt;  // ms after Restart
  } cases[] = {{"before the run's first tick", 300}, {"between the steps", 3000}, {"after the last step", 7200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    Form1& f = startGame(true);
    h.advance(15000);
    ASSERT_EQ(f.Label1.caption(), "Done");
    almostSolve(f);
    h.advance(2000);
    h.click(f.Image2);  // Restart
    h.advance(c.clickAt);
    // The steps may have moved the blank since: put the board one move from solved again.
    almostSolve(f);
    h.click(f.ImE11);
    EXPECT_EQ(tilesAtHome(f, true), 11);
    EXPECT_EQ(f.LbClicks.caption(), "1");
    EXPECT_TRUE(events.empty()) << events.front();
    ASSERT_TRUE(h.rt().isLoaded<Form1>());
    EXPECT_EQ(f.Timer2.interval(), 500);

    h.advance(7500 - c.clickAt);
    EXPECT_EQ(f.Label1.caption(), "Done");
    EXPECT_EQ(f.Timer2.interval(), 0);
    EXPECT_EQ(f.TimSmus.interval(), 1);
    EXPECT_TRUE(events.empty()) << events.front();
    h.advance(forms::Runtime::kTimerGranularityMs);
    EXPECT_EQ(f.LbCount.caption(), "00:01");  // the game's clock runs from "Done"
    f.Unload();
  }
}

// A run that leaves the board whole (here: the last move made after the steps ended) hands
// the game over at the next click, as a board the first run left solved does: a click that
// moves nothing ends it with the count unchanged.
TEST_F(GameWindowTest, ABoardLeftSolvedByARunEndsAtTheNextClick) {
  for (bool restarted : {false, true}) {
    SCOPED_TRACE(restarted ? "after Restart" : "after the first run");
    events.clear();
    Form1& f = startGame(true);
    h.advance(15000);
    if (restarted) {
      h.click(f.Image2);
      h.advance(7200);  // the steps are over, the run is not
      almostSolve(f);
      h.click(f.ImE11);
      h.advance(300);
      ASSERT_EQ(f.Label1.caption(), "Done");
    } else {
      almostSolve(f);
      BoardGeometry::Exchange(f.ImE11, f.ImENo);  // as the run's random steps might leave it
    }
    ASSERT_EQ(tilesAtHome(f, true), 11);
    ASSERT_TRUE(events.empty());
    f.LbCount.setCaption("00:07");
    const std::string clicks = f.LbClicks.caption();
    h.click(f.ImE1);  // far from the blank: nothing moves
    EXPECT_EQ(events, (std::vector<std::string>{"handover clicks=" + clicks + " time=00:07", "menu (game loaded)"}));
    EXPECT_FALSE(h.rt().isLoaded<Form1>());
  }
}

TEST_F(GameWindowTest, ACountWithoutANumberGoesOnFromZero) {
  Form1& f = playableBoard();
  f.LbClicks.setCaption("abc");
  h.click(f.ImE11);
  EXPECT_EQ(f.LbClicks.caption(), "1");
}

TEST_F(GameWindowTest, TheRealHandOverFillsTheCompletionDialogAndShowsItModally) {
  Form1& f = playableBoard();
  f.handOverSolvedGame = GameExits::HandOverSolvedGame;
  f.showMenuWindow = GameExits::ShowMenuWindow;
  f.LbCount.setCaption("02:05");
  std::string seen;
  h.whenModal([&](forms::Form& dialog) {
    auto& d = static_cast<Form5&>(dialog);
    seen = d.className() + " " + d.LbCount.caption() + " " + d.LbClicks.caption();
    d.Unload();
  });
  h.click(f.ImE11);
  h.click(f.ImE11);
  EXPECT_EQ(seen, "Form5 02:05 2");
  EXPECT_EQ(h.host().modals, std::vector<std::string>{"Form5"});
  EXPECT_FALSE(h.rt().isLoaded<Form1>());
  EXPECT_TRUE(h.rt().isLoaded<Form2>());
}

}  // namespace
