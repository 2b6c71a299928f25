// The shuffle: the random direction, the eight steps, and whole runs on virtual time.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "game_window_fixture.h"
#include "shuffle/module2_shuffle_steps.h"
#include "shuffle/random_draw.h"

namespace {

using gametest::GameWindowTest;

TEST(ShuffleDraw, MapsTheUnitIntervalOntoOneToFourAndFiveOnlyAtZero) {
  const struct {
    float r;
    int value;
  } cases[] = {{0.0f, 5},       {1e-7f, 4}, {0.25f, 4},      {0.2500001f, 3}, {0.5f, 3},
               {0.5000001f, 2}, {0.75f, 2}, {0.7500001f, 1}, {0.9999999f, 1}};
  for (const auto& c : cases) EXPECT_EQ(Shuffle::ScaleDraw(0, 5, c.r), c.value) << c.r;
}

TEST_F(GameWindowTest, StepsFromTheStartArrangementMoveTheBlankOrNothingOnTheEdge) {
  using StepFn = void (*)(forms::Runtime&);
  const struct {
    const char* name;
    StepFn step;
    float blankLeft, blankTop;  // afterwards; the home cell when nothing moves
    const char* tile;           // the tile exchanged, or nothing
  } cases[] = {
      {"UpNormal", Module2::MoveBlankUpNormal, 4680, 2640, "ImE8"},
      {"LeftNormal", Module2::MoveBlankLeftNormal, 3240, 4080, "ImE11"},
      {"DownNormal", Module2::MoveBlankDownNormal, 4680, 4080, nullptr},
      {"RightNormal", Module2::MoveBlankRightNormal, 4680, 4080, nullptr},
      {"UpHard", Module2::MoveBlankUpHard, 3660, 4320, "ImG12"},
      {"LeftHard", Module2::MoveBlankLeftHard, 2130, 5520, "ImG14"},
      {"DownHard", Module2::MoveBlankDownHard, 3660, 5520, nullptr},
      {"RightHard", Module2::MoveBlankRightHard, 3660, 5520, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Form1& f = h.load<Form1>();
    const bool normal = std::string(c.name).find("Normal") != std::string::npos;
    forms::Image& blank = normal ? f.ImENo : f.ImGNo;
    const float homeLeft = blank.left(), homeTop = blank.top();
    c.step(h.rt());
    EXPECT_EQ(blank.left(), c.blankLeft);
    EXPECT_EQ(blank.top(), c.blankTop);
    EXPECT_EQ(tilesAtHome(f, normal), (normal ? 11 : 14) - (c.tile ? 1 : 0));
    if (c.tile) {
      auto* t = static_cast<forms::Image*>(f.control(c.tile));
      EXPECT_EQ(t->left(), homeLeft);
      EXPECT_EQ(t->top(), homeTop);
    }
    EXPECT_EQ(tilesAtHome(f, !normal), normal ? 14 : 11);  // the other board untouched
    EXPECT_EQ(f.LbClicks.caption(), "0");
    EXPECT_EQ(f.Label1.caption(), "Done");
    f.Unload();
  }
}

TEST_F(GameWindowTest, AStepAndItsOppositeRestoreTheBoard) {
  Form1& f = h.load<Form1>();
  const std::pair<void (*)(forms::Runtime&), void (*)(forms::Runtime&)> pairs[] = {
      {Module2::MoveBlankUpNormal, Module2::MoveBlankDownNormal},
      {Module2::MoveBlankLeftNormal, Module2::MoveBlankRightNormal},
      {Module2::MoveBlankUpHard, Module2::MoveBlankDownHard},
      {Module2::MoveBlankLeftHard, Module2::MoveBlankRightHard}};
  for (auto [there, back] : pairs) {
    there(h.rt());
    EXPECT_LT(tilesAtHome(f, true) + tilesAtHome(f, false), 25);
    back(h.rt());
    EXPECT_EQ(tilesAtHome(f, true) + tilesAtHome(f, false), 25);
  }
  EXPECT_EQ(f.ImENo.left(), 4680);
  EXPECT_EQ(f.ImGNo.top(), 5520);
}

TEST_F(GameWindowTest, AStepTakesTheLowerNumberedOfTwoTilesAndNoneOffTheCell) {
  Form1& f = h.load<Form1>();
  f.ImE3.setLeft(4680);
  f.ImE3.setTop(2640);  // on ImE8's cell, above the blank
  Module2::MoveBlankUpNormal(h.rt());
  EXPECT_EQ(f.ImE3.top(), 4080);
  EXPECT_EQ(f.ImE8.top(), 2640);
  // One exchange only: ImE4 now stands above the blank and stays there.
  EXPECT_EQ(f.ImENo.top(), 2640);
  EXPECT_EQ(f.ImE4.top(), 1200);

  f.ImG14.setLeft(2131);  // one twip off the cell left of the blank
  Module2::MoveBlankLeftHard(h.rt());
  EXPECT_EQ(f.ImGNo.left(), 3660);
  EXPECT_EQ(f.ImG14.left(), 2131);
}

TEST_F(GameWindowTest, ARunStepsFromTick1To14AndReleasesTheBoardAtTick15) {
  Form1& f = startGame(true);
  h.advance(999);
  EXPECT_EQ(f.ShuffleTickCount, 0);
  EXPECT_EQ(f.Timer1.interval(), 0);
  for (int tick = 1; tick <= 14; ++tick) {
    h.advance(tick == 1 ? 1 : 1000);
    SCOPED_TRACE(tick);
    EXPECT_EQ(f.ShuffleTickCount, tick);
    EXPECT_EQ(f.Timer1.interval(), tick < 14 ? 1 : 0);
    EXPECT_FALSE(f.ImE1.enabled());
    EXPECT_EQ(f.TimSmus.interval(), 0);
    if (tick > 1) {
      EXPECT_EQ(f.Label1.caption(), "Disordering... Please wait");
      EXPECT_TRUE(f.enabled());  // disabled only inside a step
    }
  }
  const std::string lastStep = f.LbDisorder.caption();
  h.advance(999);
  EXPECT_EQ(f.Label1.caption(), "Disordering... Please wait");
  EXPECT_EQ(f.LbDisorder.caption(), lastStep);  // no steps after tick 14
  h.advance(1);
  EXPECT_EQ(f.ShuffleTickCount, 0);
  EXPECT_EQ(f.Label1.caption(), "Done");
  EXPECT_EQ(f.Timer2.interval(), 0);
  EXPECT_EQ(f.TimSmus.interval(), 1);
  EXPECT_TRUE(f.ImENo.enabled() && f.ImE1.enabled() && f.ImE11.enabled());
  EXPECT_FALSE(f.ImG1.enabled());
  h.advance(forms::Runtime::kTimerGranularityMs);
  EXPECT_EQ(f.LbCount.caption(), "00:01");
  EXPECT_EQ(f.LbSecs.caption(), "1");
  EXPECT_LT(tilesAtHome(f, true), 6);  // a run really mixes the board
}

TEST_F(GameWindowTest, AHardRunMixesAndReleasesTheHardBoardOnly) {
  Form1& f = startGame(false);
  h.advance(15000);
  EXPECT_EQ(f.Label1.caption(), "Done");
  EXPECT_TRUE(f.ImGNo.enabled() && f.ImG14.enabled());
  EXPECT_FALSE(f.ImE1.enabled());
  EXPECT_LT(tilesAtHome(f, false), 7);
  EXPECT_EQ(tilesAtHome(f, true), 11);
}

// The window is disabled around every step, so that no click falls between a step's test
// and its move: every repaint of a board cell during a run comes while the window is
// disabled, and the window takes input again before and after each step.
TEST_F(GameWindowTest, EveryStepMovesTheBoardWithTheWindowDisabledAndEnablesItAfter) {
  for (bool normal : {true, false}) {
    SCOPED_TRACE(normal ? "Normal" : "Hard");
    Form1& f = startGame(normal);
    const float cellWidth = normal ? 1455 : 1545, cellHeight = normal ? 1455 : 1215;
    int steps = 0, disabledBetween = 0, cellRepaints = 0, cellRepaintsEnabled = 0;
    auto step = f.Timer1.onTimer;
    f.Timer1.onTimer = [&] {
      if (!f.enabled()) ++disabledBetween;
      step();
      ++steps;
      if (!f.enabled()) ++disabledBetween;
    };
    h.host().onInvalidate = [&](forms::Form&, const forms::TwipRect& r) {
      if (r.width != cellWidth || r.height != cellHeight) return;
      ++cellRepaints;
      if (f.enabled()) ++cellRepaintsEnabled;
    };
    h.advance(15000);
    h.host().onInvalidate = nullptr;
    EXPECT_GT(steps, 100);
    EXPECT_GT(cellRepaints, 100);
    EXPECT_EQ(cellRepaintsEnabled, 0);
    EXPECT_EQ(disabledBetween, 0);
    EXPECT_TRUE(f.enabled());
    f.Unload();
  }
}

// The drawn value picks the blank's direction: 1 up and 2 down on both boards, 3 and 4
// left and right on the Normal board but right and left on the Hard one. A value whose
// cell lies off the board moves nothing; no value moves the blank more than one cell.
TEST_F(GameWindowTest, TheDrawnValueChoosesTheBlanksDirectionOnEachBoard) {
  const struct {
    bool normal;
    float dx[5], dy[5];  // the blank's move for values 1 to 4 (index 0 unused)
    float minLeft, maxLeft, minTop, maxTop;
  } boards[] = {
      {true, {0, 0, 0, -1440, 1440}, {0, -1440, 1440, 0, 0}, 360, 4680, 1200, 4080},
      {false, {0, 0, 0, 1530, -1530}, {0, -1200, 1200, 0, 0}, 600, 3660, 720, 5520},
  };
  for (const auto& b : boards) {
    SCOPED_TRACE(b.normal ? "Normal" : "Hard");
    Form1& f = startGame(b.normal, false);
    const forms::Image& blank = gametest::imageNamed(f, b.normal ? "ImENo" : "ImGNo");
    int moved[5] = {}, wrong = 0;
    for (int i = 0; i < 600; ++i) {
      const float left = blank.left(), top = blank.top();
      f.Timer1_Timer();
      const int value = std::stoi(f.LbDisorder.caption());
      float toLeft = left, toTop = top;
      if (value >= 1 && value <= 4) {
        toLeft += b.dx[value];
        toTop += b.dy[value];
      }
      const bool onBoard = toLeft >= b.minLeft && toLeft <= b.maxLeft && toTop >= b.minTop && toTop <= b.maxTop;
      if (!onBoard) toLeft = left, toTop = top;
      if (blank.left() != toLeft || blank.top() != toTop) ++wrong;
      if (onBoard && value >= 1 && value <= 4) ++moved[value];
    }
    EXPECT_EQ(wrong, 0);
    for (int v = 1; v <= 4; ++v) EXPECT_GT(moved[v], 20) << "value " << v;
    f.Unload();
  }
}

// Which board a run mixes and which it releases follows the previews alone: a step moves
// the Normal board whenever its preview shows, and the end of the run releases the blank
// and every tile of each board whose preview shows.
TEST_F(GameWindowTest, ARunMixesAndReleasesTheBoardsByTheirVisiblePreviews) {
  const struct {
    const char* what;
    bool normalPreview, hardPreview;
    bool normalMixed, hardMixed;
  } cases[] = {
      {"Normal", true, false, true, false},
      {"Hard", false, true, false, true},
      {"both previews: the Normal board steps, both are released", true, true, true, false},
      {"neither: no step and nothing released", false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Form1& f = h.load<Form1>();  // both boards on their homes
    f.ImEPrev.setVisible(c.normalPreview);
    f.ImGPrev.setVisible(c.hardPreview);
    f.Timer2.setInterval(1000);
    h.advance(14999);
    for (bool normal : {true, false})
      for (const std::string& name : gametest::boardImageNames(normal))
        EXPECT_FALSE(gametest::imageNamed(f, name).enabled()) << name << " before the end of the run";
    h.advance(1);
    EXPECT_EQ(f.Label1.caption(), "Done");
    EXPECT_EQ(tilesAtHome(f, true) < 11, c.normalMixed);
    EXPECT_EQ(tilesAtHome(f, false) < 14, c.hardMixed);
    for (bool normal : {true, false})
      for (const std::string& name : gametest::boardImageNames(normal))
        EXPECT_EQ(gametest::imageNamed(f, name).enabled(), normal ? c.normalPreview : c.hardPreview) << name;
    EXPECT_TRUE(f.ImEPrev.enabled() && f.ImGPrev.enabled());
    f.Unload();
  }
}

TEST_F(GameWindowTest, DrawsAtAFrozenClockSpreadOverAllFourDirections) {
  Form1& f = startGame(true, false);
  std::map<std::string, int> seen;
  for (int i = 0; i < 400; ++i) {
    f.Timer1_Timer();
    ++seen[f.LbDisorder.caption()];
  }
  for (const char* v : {"1", "2", "3", "4"}) EXPECT_GT(seen[v], 50) << v;
}

struct RestartCase {
  const char* what;
  std::int64_t clickAt;  // ms after Play
  std::int64_t doneAt;   // ms after Play
};

TEST_F(GameWindowTest, RestartGoesOnFromTheRunsCountAtHalfSecondTicks) {
  const RestartCase cases[] = {
      {"before the first tick", 300, 300 + 15 * 500},
      {"at count 5", 5300, 5300 + 10 * 500},
      {"at count 14", 14200, 14200 + 500},
      {"after the run", 16000, 16000 + 15 * 500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int64_t start = h.clock().nowMs();
    Form1& f = startGame(true);
    h.advance(c.clickAt);
    h.click(f.Image2);
    EXPECT_EQ(f.LbCount.caption(), "0");
    EXPECT_EQ(f.LbClicks.caption(), "0");
    EXPECT_EQ(f.LbSecs.caption(), "0");
    EXPECT_EQ(f.TimSmus.interval(), 0);
    h.advance(c.doneAt - c.clickAt - 1);
    EXPECT_EQ(f.Label1.caption(), "Disordering... Please wait");
    EXPECT_NE(f.ShuffleTickCount, 0);
    h.advance(1);
    EXPECT_EQ(h.clock().nowMs() - start, c.doneAt);
    EXPECT_EQ(f.Label1.caption(), "Done");
    EXPECT_EQ(f.ShuffleTickCount, 0);
    EXPECT_EQ(f.Timer2.interval(), 0);
    EXPECT_TRUE(f.ImE1.enabled());
    h.advance(forms::Runtime::kTimerGranularityMs);
    EXPECT_EQ(f.LbCount.caption(), "00:01");
    f.Unload();
  }
}

TEST_F(GameWindowTest, ClicksBetweenTheStepsOfARestartedRunMoveAndCount) {
  Form1& f = startGame(true);
  h.advance(16000);
  h.click(f.Image2);
  h.advance(600);  // stepping
  ASSERT_EQ(f.Timer1.interval(), 1);
  forms::Image* neighbour = nullptr;
  for (forms::Control* c : f.controls()) {
    auto* im = dynamic_cast<forms::Image*>(c);
    if (!im || im->name().rfind("ImE", 0) != 0 || im == &f.ImENo || im == &f.ImEPrev) continue;
    if ((im->left() == f.ImENo.left() && std::abs(im->top() - f.ImENo.top()) == 1440) ||
        (im->top() == f.ImENo.top() && std::abs(im->left() - f.ImENo.left()) == 1440))
      neighbour = im;
  }
  ASSERT_NE(neighbour, nullptr);
  h.click(*neighbour);
  EXPECT_EQ(f.LbClicks.caption(), "1");
}

TEST_F(GameWindowTest, EveryLoadStartsItsCountsAtZero) {
  Form1& f = startGame(true);
  h.advance(5200);
  ASSERT_EQ(f.ShuffleTickCount, 5);
  ASSERT_GT(f.BannerTickCount, 0);
  h.click(f.Image4);  // Back in the middle of the run
  ASSERT_FALSE(h.rt().isLoaded<Form1>());
  Form1& again = startGame(true);
  EXPECT_EQ(again.ShuffleTickCount, 0);
  EXPECT_EQ(again.BannerTickCount, 0);
  h.advance(1000);
  EXPECT_EQ(again.Timer1.interval(), 1);
}

}  // namespace
