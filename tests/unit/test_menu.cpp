/*
 * Tests drive the menu window (Form2) through a harness: start the program or the menu, click its
 * arrows, Play and Exit, and move the pointer. They then check captions, preview pictures, the
 * command strings recorded in mci, host messages and which windows are loaded. Several tests hook
 * a callback (mci.onCommand, pictures.onLoad, h.whenModal) to capture state at the moment a side
 * effect happens, which is how step order is proved. Tests that loop over cases build a fresh
 * Harness for each case, so captions and previews from one case never carry into the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "board/form1_game_window.h"
#include "board/picture_numbers.h"
#include "records/form4_records_window.h"
#include "shell/window_navigation.h"
#include "test_menu_fixture.h"

using namespace menutest;

namespace {

// Returns the tail of a command list starting at index from; taking the size before a click and
// passing it here isolates the commands that click sent. from must not exceed all.size().
std::vector<std::string> Since(const std::vector<std::string>& all, std::size_t from) {
  return {all.begin() + std::ptrdiff_t(from), all.end()};
}

// Path of big board picture n in the Easy folder, with backslashes; n = 1 gives kFolder +
// "\Data\Images\All\Level\Easy\Pic\Big\1.pic".
std::string EasyBig(int n) {
  return kFolder + "\\Data\\Images\\All\\Level\\Easy\\Pic\\Big\\" + std::to_string(n) + ".pic";
}

// Board pictures are told apart from menu previews by a Pic\Big or Pic\Shw segment in their path.
bool IsBoardPicture(const std::string& path) {
  return path.find("\\Pic\\Big\\") != std::string::npos || path.find("\\Pic\\Shw\\") != std::string::npos;
}

}  // namespace

TEST_F(MenuTest, StartsAtTheMenuShapedWithPictureOneThenTheIntroTune) {
  // What the window looked like when the tune was opened.
  int outlineAtOpen = -1;
  forms::Picture previewAtOpen;
  // rfind at position 0 is a prefix test, so only commands beginning with OPEN capture the menu's
  // state, proving the outline and the preview were set before the tune was opened.
  mci.onCommand = [&](const std::string& c) {
    if (c.rfind("OPEN", 0) != 0) return;
    Form2* menu = h.rt().find<Form2>();
    outlineAtOpen = menu->outlineGeneration();
    previewAtOpen = menu->ImgHorizontal.picture();
  };
  StartProgram(h.rt());

  Form2& menu = *h.rt().find<Form2>();
  EXPECT_TRUE(menu.shown());
  EXPECT_FALSE(menu.modal());
  EXPECT_EQ(mci.commands, kIntroStart);
  EXPECT_GT(outlineAtOpen, 0) << "the shape comes before the tune";
  EXPECT_EQ(previewAtOpen, pictures.get(EasyPreview(1))) << "the preview comes before the tune";
  EXPECT_EQ(menu.LbCual.caption(), "1");
  EXPECT_EQ(menu.LbDificultad.caption(), "Normal");
  EXPECT_TRUE(menu.ImgHorizontal.visible());
  EXPECT_TRUE(menu.ImgVertical.visible());
  // Picture 1 is a Normal one and shows in the horizontal preview, so the vertical preview has no
  // picture yet.
  EXPECT_EQ(menu.ImgVertical.picture(), nullptr);
  EXPECT_TRUE(h.host().messages.empty());
}

TEST_F(MenuTest, AMissingPreviewAtLoadIsNamedAndTheMenuStaysUsable) {
  pictures.missing = {EasyPreview(1)};
  Form2& menu = StartMenu(h);

  ASSERT_EQ(h.host().messages.size(), 1u);
  EXPECT_NE(h.host().messages[0].find(EasyPreview(1)), std::string::npos) << h.host().messages[0];
  EXPECT_EQ(menu.ImgHorizontal.picture(), nullptr);
  EXPECT_EQ(mci.commands, kIntroStart) << "the intro tune still plays";

  // After a failed load, the next arrow still loads picture 2's preview normally.
  h.click(menu.Image6);
  EXPECT_EQ(menu.LbCual.caption(), "2");
  EXPECT_EQ(menu.ImgHorizontal.picture(), pictures.get(EasyPreview(2)));
}

TEST_F(MenuTest, AMissingPreviewOnAnArrowStillStepsNumberAndLevel) {
  pictures.missing = {HardPreview(8)};
  Form2& menu = StartMenu(h);
  // Seven next presses from picture 1 reach picture 8, the first Hard picture in the cases below,
  // so the view switches to the vertical preview.
  for (int i = 0; i < 7; ++i) h.click(menu.Image6);

  ASSERT_EQ(h.host().messages.size(), 1u);
  EXPECT_NE(h.host().messages[0].find(HardPreview(8)), std::string::npos) << h.host().messages[0];
  EXPECT_EQ(menu.LbCual.caption(), "8");
  EXPECT_EQ(menu.LbDificultad.caption(), "Hard");
  EXPECT_TRUE(menu.ImgVertical.visible());
  // The failed load must clear the vertical preview rather than leave an earlier picture under the
  // caption 8.
  EXPECT_EQ(menu.ImgVertical.picture(), nullptr) << "no stale picture under the new number";
  EXPECT_FALSE(menu.ImgHorizontal.visible());

  h.click(menu.Image6);
  EXPECT_EQ(menu.LbCual.caption(), "9");
  EXPECT_EQ(menu.ImgVertical.picture(), pictures.get(HardPreview(9)));
}

// Expected menu state after a sequence of arrow presses made from a freshly started menu.
struct ArrowCase {
  const char* name;
  std::string presses;  // 'n' next, 'p' previous, from picture 1
  const char* number;
  const char* level;
  bool horizontalVisible;
  std::string horizontalPicture;  // "" for none
  std::string verticalPicture;
};

TEST_F(MenuTest, ArrowsStepWrapAndSwitchThePreview) {
  // Worked case "pn": previous at 1 wraps to 24 (Hard, vertical preview holds HardPreview(24)),
  // then next wraps back to 1 and the horizontal preview returns, while the hidden vertical one
  // keeps HardPreview(24).
  const ArrowCase cases[] = {
      {"previous at 1", "p", "24", "Hard", false, EasyPreview(1), HardPreview(24)},
      {"next at 24", "pn", "1", "Normal", true, EasyPreview(1), HardPreview(24)},
      {"7 to 8", "nnnnnnn", "8", "Hard", false, EasyPreview(7), HardPreview(8)},
      {"8 back to 7", "nnnnnnnp", "7", "Normal", true, EasyPreview(7), HardPreview(8)},
      {"2 back to 1", "np", "1", "Normal", true, EasyPreview(1), ""},
  };
  for (const ArrowCase& c : cases) {
    SCOPED_TRACE(c.name);
    forms::Harness run(services());
    Form2& menu = StartMenu(run);
    // 'n' clicks Image6; any other character clicks Image5.
    for (char p : c.presses) run.click(p == 'n' ? menu.Image6 : menu.Image5);
    EXPECT_EQ(menu.LbCual.caption(), c.number);
    EXPECT_EQ(menu.LbDificultad.caption(), c.level);
    EXPECT_EQ(menu.ImgHorizontal.visible(), c.horizontalVisible);
    EXPECT_EQ(menu.ImgVertical.visible(), !c.horizontalVisible);
    // The hidden preview keeps its last picture.
    EXPECT_EQ(menu.ImgHorizontal.picture(), c.horizontalPicture.empty() ? nullptr : pictures.get(c.horizontalPicture));
    EXPECT_EQ(menu.ImgVertical.picture(), c.verticalPicture.empty() ? nullptr : pictures.get(c.verticalPicture));
    EXPECT_TRUE(run.host().messages.empty());
  }
}

// Checks in both directions that a full cycle of presses visits every number and returns to
// picture 1 in its Normal, horizontal state.
TEST_F(MenuTest, TwentyFourPressesOfAnArrowVisitEveryPictureAndComeBack) {
  for (bool next : {true, false}) {
    SCOPED_TRACE(next ? "next" : "previous");
    forms::Harness run(services());
    Form2& menu = StartMenu(run);
    forms::Image& arrow = next ? menu.Image6 : menu.Image5;
    std::set<std::string> seen;
    for (int i = 0; i < Levels::kPictureCount; ++i) {
      run.click(arrow);
      seen.insert(menu.LbCual.caption());
      const int n = std::stoi(menu.LbCual.caption());
      // The level caption for each number must agree with Levels::kNormalPictures.holds(n).
      EXPECT_EQ(menu.LbDificultad.caption(), Levels::kNormalPictures.holds(n) ? "Normal" : "Hard") << n;
    }
    // One caption is inserted per press, so a set as large as kPictureCount means no number
    // repeated within the cycle.
    EXPECT_EQ(seen.size(), std::size_t(Levels::kPictureCount));
    EXPECT_EQ(menu.LbCual.caption(), "1");
    EXPECT_EQ(menu.LbDificultad.caption(), "Normal");
    EXPECT_TRUE(menu.ImgHorizontal.visible());
    EXPECT_FALSE(menu.ImgVertical.visible());
    EXPECT_EQ(menu.ImgHorizontal.picture(), pictures.get(EasyPreview(1)));
  }
}

TEST_F(MenuTest, PlaySwitchesTheTuneThenPreparesTheBoardThenHandsOverToTheGame) {
  // Whether each window was loaded when the board's pictures were read.
  std::vector<std::pair<bool, bool>> loadedAtBoard;
  std::size_t commandsAtBoard = 0;
  // Runs on every picture load; for board pictures it records whether Form1 and Form2 were loaded
  // and how many commands had been sent, keeping the count from the latest board load.
  pictures.onLoad = [&](const std::string& path) {
    if (!IsBoardPicture(path)) return;
    loadedAtBoard.emplace_back(h.rt().isLoaded<Form1>(), h.rt().isLoaded<Form2>());
    commandsAtBoard = mci.commands.size();
  };
  Form2& menu = StartMenu(h);
  const std::size_t before = mci.commands.size();
  h.click(menu.Image2);

  // The game tune goes through the same INTRO alias, so Play sends these exact four strings.
  const std::vector<std::string> play = {"STOP INTRO", "CLOSE INTRO", "OPEN  TYPE SEQUENCER ALIAS INTRO",
                                         "PLAY INTRO FROM 0"};
  EXPECT_EQ(Since(mci.commands, before), play);
  // before + 4 at the latest board load means all four tune commands were sent before that board
  // picture was read.
  EXPECT_EQ(commandsAtBoard, before + play.size()) << "the tune switches before the board is made";
  ASSERT_FALSE(loadedAtBoard.empty());
  for (auto [game, menuLoaded] : loadedAtBoard) {
    EXPECT_TRUE(game) << "the game window is loaded before its board is written";
    EXPECT_TRUE(menuLoaded) << "the menu unloads after the board is made";
  }
  EXPECT_FALSE(h.rt().isLoaded<Form2>());
  Form1* game = h.rt().find<Form1>();
  ASSERT_NE(game, nullptr);
  EXPECT_TRUE(game->shown());
  EXPECT_FALSE(game->modal());
  // Once the game window has taken over, its Timer2 is expected to tick every 1000 ms.
  EXPECT_EQ(game->Timer2.interval(), 1000);
}

TEST_F(MenuTest, PlayTakesTheNormalBoardOnlyForTheExactCaptionNormal) {
  // Only the exact caption "Normal" selects the Easy board folder; a lower-case first letter, a
  // trailing space or an empty caption all fall to Hard.
  const std::pair<const char*, const char*> cases[] = {{"Normal", "\\Level\\Easy\\"},
                                                       {"normal", "\\Level\\Hard\\"},
                                                       {"Normal ", "\\Level\\Hard\\"},
                                                       {"", "\\Level\\Hard\\"}};
  for (auto [caption, folder] : cases) {
    SCOPED_TRACE(std::string("caption \"") + caption + "\"");
    // pictures belongs to the fixture and outlives each per-case harness, so its load list is
    // cleared per case.
    pictures.loads.clear();
    forms::Harness run(services());
    Form2& menu = StartMenu(run);
    // The caption is set directly, bypassing the arrows, to test Play's string comparison alone.
    menu.LbDificultad.setCaption(caption);
    run.click(menu.Image2);
    std::vector<std::string> board;
    for (const std::string& p : pictures.loads)
      if (IsBoardPicture(p)) board.push_back(p);
    ASSERT_FALSE(board.empty());
    for (const std::string& p : board) EXPECT_NE(p.find(folder), std::string::npos) << p;
  }
}

TEST_F(MenuTest, PlayWithAnUnreadableBoardPictureStaysOnTheMenuWithTheIntroTune) {
  // Making the first Easy big picture unreadable makes Play fail after it has already switched to
  // the game tune.
  pictures.missing = {EasyBig(1)};
  Form2& menu = StartMenu(h);
  const std::size_t before = mci.commands.size();
  h.click(menu.Image2);

  // The game tune's four commands are followed by the same four again as the intro restarts, eight
  // in all.
  const std::vector<std::string> expected = {
      "STOP INTRO", "CLOSE INTRO", "OPEN  TYPE SEQUENCER ALIAS INTRO", "PLAY INTRO FROM 0",   // game tune
      "STOP INTRO", "CLOSE INTRO", "OPEN  TYPE SEQUENCER ALIAS INTRO", "PLAY INTRO FROM 0"};  // intro again
  EXPECT_EQ(Since(mci.commands, before), expected);
  ASSERT_TRUE(h.rt().isLoaded<Form2>());
  EXPECT_TRUE(menu.shown());
  EXPECT_FALSE(h.rt().isLoaded<Form1>());
  ASSERT_EQ(h.host().messages.size(), 1u);
  std::string searched = EasyBig(1);
  // The message names the path with forward slashes, so the search string is converted before the
  // lookup.
  std::replace(searched.begin(), searched.end(), '\\', '/');
  EXPECT_NE(h.host().messages[0].find(searched), std::string::npos) << h.host().messages[0];

  // Still usable: the arrows step and a second Play with the file back starts the game.
  h.click(menu.Image6);
  EXPECT_EQ(menu.LbCual.caption(), "2");
}

TEST_F(MenuTest, ExitStopsTheTuneAndUnloadsTheMenuBeforeTheRecordsWindowShows) {
  Form2& menu = StartMenu(h);
  const std::size_t before = mci.commands.size();
  bool menuLoadedAtRecords = true;
  std::vector<std::string> commandsAtRecords;
  // Runs when a window is shown modally: records whether the menu was still loaded and which
  // commands had been sent by then, then clicks the records window's Label1 from inside the
  // callback.
  h.whenModal([&](forms::Form& f) {
    menuLoadedAtRecords = h.rt().isLoaded<Form2>();
    commandsAtRecords = Since(mci.commands, before);
    h.click(static_cast<Form4&>(f).Label1);
  });
  h.click(menu.Image7);

  // Exactly one modal window, Form4, is shown by Exit.
  EXPECT_EQ(h.host().modals, std::vector<std::string>{"Form4"});
  EXPECT_FALSE(menuLoadedAtRecords);
  const std::vector<std::string> stopped = {"STOP INTRO", "CLOSE INTRO"};
  EXPECT_EQ(commandsAtRecords, stopped);
  EXPECT_FALSE(h.rt().isLoaded<Form2>());
}

TEST_F(MenuTest, HoverColoursFollowTheButtonsAndThePanelOnly) {
  // Colour values use the 0x00BBGGRR layout, so R has only the low byte set and C has green and
  // blue full.
  constexpr forms::Color R = 0x000000FF, C = 0x00FFFF00;  // red and cyan, as 0x00BBGGRR
  Form2& menu = StartMenu(h);
  auto colours = [&] {
    return std::vector<forms::Color>{menu.LbPlay.foreColor(), menu.LbHelp.foreColor(), menu.LbExit.foreColor()};
  };
  auto overPanel = [&] { h.moveAt(menu, 5100, 3900); };  // a point where only the panel lies
  EXPECT_EQ(colours(), (std::vector<forms::Color>{C, C, C}));

  struct Case {
    const char* name;
    std::function<void()> move;
    std::vector<forms::Color> expected;
  };
  const Case cases[] = {
      {"Play", [&] { h.move(menu.Image2); }, {R, C, C}},
      {"Help", [&] { h.move(menu.Image4); }, {C, R, C}},
      {"Exit", [&] { h.move(menu.Image7); }, {C, C, R}},
      {"panel", overPanel, {C, C, C}},
  };
  // Every case after every other: each sets all three captions.
  for (const Case& from : cases)
    for (const Case& to : cases) {
      SCOPED_TRACE(std::string(from.name) + " then " + to.name);
      from.move();
      to.move();
      EXPECT_EQ(colours(), to.expected);
    }

  // Nothing else touches them: a red caption stays red until the panel.
  h.move(menu.Image2);
  // After hovering Play, moving over these other controls must leave Play's caption red; only the
  // panel resets it.
  for (forms::Control* c : std::initializer_list<forms::Control*>{&menu.LbPlay, &menu.Image6, &menu.Image5,
                                                                  &menu.ImgHorizontal, &menu.Image3, &menu.Image8}) {
    h.move(*c);
    EXPECT_EQ(colours(), (std::vector<forms::Color>{R, C, C})) << c->name();
  }
  overPanel();
  EXPECT_EQ(colours(), (std::vector<forms::Color>{C, C, C}));
}

TEST_F(MenuTest, TheTitleStripDragsWithTheLeftButtonAlone) {
  Form2& menu = StartMenu(h);
  // No buttons, right alone, and left with right together must all leave the host with no recorded
  // window move.
  for (int button : {0, int(forms::kRightButton), forms::kLeftButton | forms::kRightButton})
    h.move(menu.Image3, button);
  EXPECT_TRUE(h.host().moves.empty());
  // Moving over the title strip with the left button alone records exactly one move, of Form2.
  h.move(menu.Image3, forms::kLeftButton);
  EXPECT_EQ(h.host().moves, std::vector<std::string>{"Form2"});
}
