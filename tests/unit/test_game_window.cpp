// The game window's chrome: the elapsed clock, hints, Restart, Stop, Back, the game
// tune's restart and the drag strip.
#include <gtest/gtest.h>

#include "game_window_fixture.h"
#include "support/game_services.h"

namespace {

using gametest::GameWindowTest;

// One count of the clock from a given number of seconds.
std::string countFrom(Form1& f, const std::string& seconds) {
  // The seconds caption is set directly. Appending "x" guarantees LbSMus gets a different text, so
  // its change is raised and one count runs.
  f.LbSecs.setCaption(seconds);
  f.LbSMus.setCaption(f.LbSMus.caption() + "x");  // a new time text
  return f.LbSecs.caption() + " " + f.LbCount.caption();
}

// "LbSecs" reads leniently as 0 and counts to 1. Minutes are not folded into hours (6000 gives
// 100:00). At 36000 the count holds.
TEST_F(GameWindowTest, TheClockShowsMinutesAndSecondsAndHoldsAtTenHours) {
  Form1& f = h.load<Form1>();
  const struct {
    const char* before;
    const char* after;
  } cases[] = {
      {"LbSecs", "1 00:01"},     {"58", "59 00:59"},        {"59", "60 01:00"},
      {"82", "83 01:23"},        {"598", "599 09:59"},      {"5999", "6000 100:00"},
      {"35998", "35999 599:59"}, {"35999", "36000 600:00"}, {"36000", "36000 600:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(countFrom(f, c.before), c.after) << c.before;
}

TEST_F(GameWindowTest, TheClockCountsWallClockSecondsFromItsFirstTick) {
  Form1& f = h.load<Form1>();
  f.Show();
  f.TimSmus.setInterval(1);
  h.advance(forms::Runtime::kTimerGranularityMs);  // the first tick
  EXPECT_EQ(f.LbCount.caption(), "00:01");
  // The first tick showed 1, and three seconds of time of day later, 1 + 3 = 4.
  h.advance(3000);  // a tick after the time of day moved on three seconds since the load
  EXPECT_EQ(f.LbSecs.caption(), "4");
}

TEST_F(GameWindowTest, HintsOnTheButtonsAndDoneOverTheBackgroundUnlessShuffling) {
  Form1& f = h.load<Form1>();
  f.Show();
  const struct {
    forms::Control* over;
    const char* text;
  } hints[] = {{&f.Image2, "Press here to restart the game..."},
               {&f.Image3, "Press here to stop..."},
               {&f.Image4, "Press here to go back..."},
               {&f.ImgBanner, "Press here to visit the website..."}};
  for (const auto& c : hints) {
    h.move(*c.over);
    EXPECT_EQ(f.Label1.caption(), c.text);
    // Over the background, the hint always turns back to "Done".
    h.moveAt(f, 6000, 6000);  // over the background only
    EXPECT_EQ(f.Label1.caption(), "Done");
  }
  const struct {
    const char* shown;
    const char* after;
  } hover[] = {{"Disordering... Please wait", "Disordering... Please wait"},
               {"disordering... please wait", "Done"},
               {"Disordering... Please wait ", "Done"},
               {"", "Done"}};
  for (const auto& c : hover) {
    f.Label1.setCaption(c.shown);
    h.moveAt(f, 6000, 6000);
    EXPECT_EQ(f.Label1.caption(), c.after) << '"' << c.shown << '"';
  }
}

TEST_F(GameWindowTest, StopAnsweredWithCancelPausesTheClocksAndRestartsTheTune) {
  Form1& f = startGame(true);
  h.advance(20000);
  ASSERT_EQ(f.LbCount.caption(), "00:05");
  mci.commands.clear();
  f.LbRepMus.setCaption("77");
  h.answer(forms::kCancel);
  h.click(f.Image3);
  ASSERT_EQ(h.host().questions.size(), 1u);
  EXPECT_EQ(h.host().questions[0].text, "Do you really want to quit?");
  EXPECT_EQ(h.host().questions[0].title, "Tessaly - Puzzle 1.0");
  // Cancel restarts the tune, sets the tune's second count back to 0, and sets both timers back to
  // interval 1.
  EXPECT_EQ(mci.commands, (std::vector<std::string>{"STOP INTRO", "PLAY INTRO FROM 0"}));
  EXPECT_EQ(f.LbRepMus.caption(), "0");
  EXPECT_EQ(f.TimSmus.interval(), 1);
  EXPECT_EQ(f.TmHour.interval(), 1);
  EXPECT_EQ(f.LbSecs.caption(), "5");  // kept while stopped
  h.advance(1000);
  EXPECT_EQ(f.LbSecs.caption(), "6");
  EXPECT_TRUE(events.empty());
}

// Stop stops both of the window's second counters before it asks: the seconds while the
// question is open count neither towards the game's time nor towards the tune's restart,
// but for the one change of second seen at the first tick after Cancel.
TEST_F(GameWindowTest, WhileTheQuitQuestionIsOpenNeitherClockCounts) {
  Form1& f = startGame(true);
  h.advance(20000);
  ASSERT_EQ(f.LbSecs.caption(), "5");
  std::string during;
  // The 5000 ms inside the question pass with both counters stopped, so all three captions stay as
  // they were.
  h.host().whileAsking = [&] {
    h.advance(5000);
    during = f.LbSecs.caption() + " " + f.LbCount.caption() + " " + f.LbRepMus.caption();
  };
  h.answer(forms::kCancel);
  h.click(f.Image3);
  h.host().whileAsking = nullptr;
  EXPECT_EQ(during, "5 00:05 0");
  // The first tick after Cancel sees one change of second: 5 becomes 6 and the tune count 0
  // becomes 1.
  h.advance(forms::Runtime::kTimerGranularityMs);
  EXPECT_EQ(f.LbSecs.caption(), "6");
  EXPECT_EQ(f.LbRepMus.caption(), "1");
}

TEST_F(GameWindowTest, StopAnsweredWithOkClosesTheTuneLeavesTheGameAndShowsTheRecords) {
  Form1& f = startGame(true);
  h.advance(3000);
  mci.commands.clear();
  h.answer(forms::kOK);
  h.click(f.Image3);
  // Stop's own STOP comes first, then the OK answer's STOP and CLOSE.
  EXPECT_EQ(mci.commands, (std::vector<std::string>{"STOP INTRO", "STOP INTRO", "CLOSE INTRO"}));
  EXPECT_EQ(events, std::vector<std::string>{"records"});  // after the game window is gone
  EXPECT_FALSE(h.rt().isLoaded<Form1>());
}

TEST_F(GameWindowTest, BackReopensTheIntroShowsTheMenuThenLeaves) {
  Form1& f = startGame(true);
  h.advance(3000);
  mci.commands.clear();
  h.click(f.Image4);
  ASSERT_EQ(mci.commands.size(), 4u);
  EXPECT_EQ(mci.commands[0], "STOP INTRO");
  EXPECT_EQ(mci.commands[1], "CLOSE INTRO");
  // Only the OPEN prefix is checked, so the path of the tune is not pinned.
  EXPECT_EQ(mci.commands[2].rfind("OPEN ", 0), 0u);
  EXPECT_EQ(mci.commands[3], "PLAY INTRO FROM 0");
  EXPECT_EQ(events, std::vector<std::string>{"menu (game loaded)"});
  EXPECT_FALSE(h.rt().isLoaded<Form1>());
}

TEST_F(GameWindowTest, TheGameTuneRestartsOnceAt232Seconds) {
  startGame(true);
  mci.commands.clear();
  // After 230 s the tune's count stands at 231, and the next second reaches 232, which restarts
  // the tune.
  h.advance(230 * 1000);  // the first tick counts 1, each new second one more: 231 so far
  EXPECT_TRUE(mci.commands.empty());
  h.advance(1000);
  EXPECT_EQ(mci.commands, (std::vector<std::string>{"STOP INTRO", "PLAY INTRO FROM 0"}));
  h.advance(600 * 1000);
  // No second restart follows, and the count runs on without reset: 232 + 600 = 832.
  EXPECT_EQ(mci.commands.size(), 2u);
  EXPECT_EQ(h.rt().find<Form1>()->LbRepMus.caption(), "832");
}

TEST_F(GameWindowTest, TheTitleStripDragsOnlyOutsideTheShuffleSteps) {
  Form1& f = startGame(true);
  h.move(f.Image5, forms::kLeftButton);
  h.advance(1500);  // stepping
  h.move(f.Image5, forms::kLeftButton);
  h.advance(14000);  // done
  h.move(f.Image5, forms::kLeftButton | forms::kRightButton);
  h.move(f.Image5, forms::kLeftButton);
  // Of the four presses on the strip, only two move the window.
  EXPECT_EQ(h.host().moves, (std::vector<std::string>{"Form1", "Form1"}));
}

}  // namespace

namespace {

TEST(GameWindowOnRealData, EveryPictureOfBothLevelsPreparesAndTheArtFits) {
  support::GameServices gs;
  forms::Harness h(gs.services());
  // Pictures 1 to 7 are prepared as Normal and 8 to 24 as Hard. Each is prepared inside a
  // dispatch, so the window can be unloaded before the next.
  for (int n = 1; n <= 24; ++n) {
    SCOPED_TRACE(n);
    forms::Runtime::Dispatch guard(h.rt());
    ASSERT_TRUE(PrepareBoard(h.rt(), std::to_string(n), n <= 7 ? Levels::kNormal : Levels::kHard));
    Form1& f = h.rt().get<Form1>();
    // Either the Normal or the Hard variant of each pair must hold a picture.
    EXPECT_TRUE(f.ImENo.picture() || f.ImGNo.picture());
    EXPECT_TRUE(f.ImEPrev.picture() || f.ImGPrev.picture());
    f.Unload();
  }
  // No picture raised a message while being prepared.
  EXPECT_TRUE(h.host().messages.empty());

  Form1& f = h.load<Form1>();
  EXPECT_TRUE(f.outline().has_value());
  ASSERT_TRUE(f.Ind1.picture() && f.Ind2.picture() && f.Ind3.picture() && f.Ind4.picture());
  EXPECT_EQ(f.Ind1.picture()->width, 100);
  EXPECT_EQ(f.Ind2.picture()->height, 37);
  EXPECT_EQ(f.ImgBanner.width(), 1530);
  EXPECT_NE(f.ImgBanner.picture(), f.Ind2.picture());
  EXPECT_EQ(f.Image5.width(), 5565);
  EXPECT_EQ(f.Image1.height(), 6840);
}

}  // namespace
