// The boards: the adjacency rule, the game window's board images at load, the board
// preparation and the solved test.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/board_geometry.h"
#include "board/level_table.h"
#include "board/module3_solved_test.h"
#include "game_window_fixture.h"

namespace {

using BoardGeometry::Side;
using gametest::GameWindowTest;

// One adjacency query in twips: the tile's and blank's corners and the cell height H and width W.
// `side` is compared with each Side cast to int.
struct AdjacencyCase {
  const char* what;
  float tileLeft, tileTop, blankLeft, blankTop, H, W;
  int side;  // the one side that holds, -1 for none
};

TEST(BoardGeometryTest, OnlyRowAndColumnNeighboursOneCellAwayAreAdjacent) {
  // Worked example for "normal below": the tile's top lies H minus 15 below the blank's top, 2640
  // + 1455 - 15 = 4080. In "normal step on the hard board", 2115 is a full 1545 left of 3660
  // without the 15 twip overlap, so no side holds.
  const AdjacencyCase cases[] = {
      {"normal below", 4680, 4080, 4680, 2640, 1455, 1455, int(Side::Below)},
      {"normal above", 4680, 2640, 4680, 4080, 1455, 1455, int(Side::Above)},
      {"normal right", 4680, 4080, 3240, 4080, 1455, 1455, int(Side::Right)},
      {"normal left", 3240, 4080, 4680, 4080, 1455, 1455, int(Side::Left)},
      {"hard below", 3660, 5520, 3660, 4320, 1215, 1545, int(Side::Below)},
      {"hard above", 3660, 4320, 3660, 5520, 1215, 1545, int(Side::Above)},
      {"hard right", 3660, 5520, 2130, 5520, 1215, 1545, int(Side::Right)},
      {"hard left", 2130, 5520, 3660, 5520, 1215, 1545, int(Side::Left)},
      {"diagonal", 3240, 2640, 4680, 4080, 1455, 1455, -1},
      {"two cells above", 4680, 1200, 4680, 4080, 1455, 1455, -1},
      {"two cells left", 1800, 4080, 4680, 4080, 1455, 1455, -1},
      {"one twip high", 4680, 2639, 4680, 4080, 1455, 1455, -1},
      {"one twip right of the column", 4681, 2640, 4680, 4080, 1455, 1455, -1},
      {"one twip low in the row", 3240, 4081, 4680, 4080, 1455, 1455, -1},
      {"on the blank", 4680, 4080, 4680, 4080, 1455, 1455, -1},
      {"normal step on the hard board", 2115, 5520, 3660, 5520, 1215, 1545, -1},
  };
  for (const auto& c : cases) {
    // Every case is asked about all four sides, so a case with a side demands exactly one true
    // answer, and a case with -1 demands four false ones.
    for (int s = 0; s < 4; ++s)
      EXPECT_EQ(BoardGeometry::Adjacent(Side(s), c.tileLeft, c.tileTop, c.blankLeft, c.blankTop, c.H, c.W), s == c.side)
          << c.what << ", side " << s;
  }
}

TEST(BoardGeometryTest, SumsAreRoundedToSingleBeforeTheExactComparison) {
  // 2^24 + 15 is no float and rounds to 2^24 + 16, which the blank's sum gives exactly.
  EXPECT_TRUE(BoardGeometry::Adjacent(Side::Below, 0, 16777216.0f, 0, 16775777.0f, 1455, 1455));
  // Here the blank's sum is 16775779 + 1455 = 2^24 + 18, which a float holds exactly and which
  // differs from the tile's 2^24 + 16.
  EXPECT_FALSE(BoardGeometry::Adjacent(Side::Below, 0, 16777216.0f, 0, 16775779.0f, 1455, 1455));
}

// Every board image at load: its home cell in twips, as the boards are drawn (Normal
// cells 1455 square, Hard cells 1545 wide and 1215 high, neighbours overlapping by 15).
struct HomeCell {
  const char* image;
  float left, top, width, height;
};
// Normal homes step 1440 twips both ways (1455 - 15); Hard homes step 1530 across (1545 - 15) and
// 1200 down (1215 - 15). Each board's blank (ImENo, ImGNo) holds the last cell.
const HomeCell kHomeCells[] = {
    {"ImE1", 360, 1200, 1455, 1455},   {"ImE2", 1800, 1200, 1455, 1455},  {"ImE3", 3240, 1200, 1455, 1455},
    {"ImE4", 4680, 1200, 1455, 1455},  {"ImE5", 360, 2640, 1455, 1455},   {"ImE6", 1800, 2640, 1455, 1455},
    {"ImE7", 3240, 2640, 1455, 1455},  {"ImE8", 4680, 2640, 1455, 1455},  {"ImE9", 360, 4080, 1455, 1455},
    {"ImE10", 1800, 4080, 1455, 1455}, {"ImE11", 3240, 4080, 1455, 1455}, {"ImENo", 4680, 4080, 1455, 1455},
    {"ImG1", 600, 720, 1545, 1215},    {"ImG2", 2130, 720, 1545, 1215},   {"ImG3", 3660, 720, 1545, 1215},
    {"ImG4", 600, 1920, 1545, 1215},   {"ImG5", 2130, 1920, 1545, 1215},  {"ImG6", 3660, 1920, 1545, 1215},
    {"ImG7", 600, 3120, 1545, 1215},   {"ImG8", 2130, 3120, 1545, 1215},  {"ImG9", 3660, 3120, 1545, 1215},
    {"ImG10", 600, 4320, 1545, 1215},  {"ImG11", 2130, 4320, 1545, 1215}, {"ImG12", 3660, 4320, 1545, 1215},
    {"ImG13", 600, 5520, 1545, 1215},  {"ImG14", 2130, 5520, 1545, 1215}, {"ImGNo", 3660, 5520, 1545, 1215},
};

TEST_F(GameWindowTest, BoardImagesStartOnTheirHomesDisabledVisibleStretchedAndBordered) {
  Form1& f = h.load<Form1>();
  for (const HomeCell& c : kHomeCells) {
    SCOPED_TRACE(c.image);
    const forms::Image& im = gametest::imageNamed(f, c.image);
    EXPECT_EQ(im.left(), c.left);
    EXPECT_EQ(im.top(), c.top);
    EXPECT_EQ(im.width(), c.width);
    EXPECT_EQ(im.height(), c.height);
    EXPECT_FALSE(im.enabled());
    EXPECT_TRUE(im.visible());
    EXPECT_TRUE(im.stretch());
    EXPECT_TRUE(im.border());
    // No tile has a picture until a game prepares its board.
    EXPECT_FALSE(im.picture());
  }
  // The two previews, unlike the tiles, start enabled.
  for (const forms::Image* p : {&f.ImEPrev, &f.ImGPrev}) {
    EXPECT_TRUE(p->enabled() && p->visible() && p->stretch() && p->border() && !p->picture()) << p->name();
  }
  EXPECT_EQ(f.ImEPrev.rect().left, 6360);
  EXPECT_EQ(f.ImEPrev.rect().width, 3660);
  EXPECT_EQ(f.ImGPrev.rect().top, 720);
  EXPECT_EQ(f.ImGPrev.rect().height, 3780);
}

TEST_F(GameWindowTest, StackingOrderKeepsTheBoardOrderWithTheBackgroundBeneathAll) {
  Form1& f = h.load<Form1>();
  const std::vector<std::string> boardOrder = {
      "ImEPrev", "ImGNo", "ImG12", "ImG9", "ImG6", "ImG3",  "ImG14", "ImG11",   "ImG8", "ImG5",
      "ImG2",    "ImG13", "ImG10", "ImG7", "ImG4", "ImENo", "ImE11", "ImE10",   "ImE9", "ImE8",
      "ImE7",    "ImE6",  "ImE5",  "ImE4", "ImE3", "ImE2",  "ImE1",  "ImGPrev", "ImG1"};
  const std::vector<std::string> chromeOrder = {"Image5", "LbSMus",   "LbSecs", "LbRepMus", "LbHour", "LbDisorder",
                                                "Label4", "LbClicks", "Label2", "LbCount",  "Label1", "Image4",
                                                "Image3", "Image2",   "Image6", "Image1"};
  std::vector<std::string> visual;
  for (forms::Control* c : f.controls())
    if (c->visual()) visual.push_back(c->name());
  // Keeps only the listed names, in the order the form yields its visual controls, and requires
  // exactly the listed sequence. Both boards are thus checked for membership and relative order,
  // while other controls may lie between them.
  auto inOrder = [&](const std::vector<std::string>& names) {
    std::vector<std::string> picked;
    for (const auto& n : visual)
      if (std::find(names.begin(), names.end(), n) != names.end()) picked.push_back(n);
    return picked == names;
  };
  EXPECT_TRUE(inOrder(boardOrder));
  EXPECT_TRUE(inOrder(chromeOrder));
  // Image1 ends the whole visual list, not only the chrome's.
  EXPECT_EQ(visual.back(), "Image1");
  EXPECT_EQ(visual.size(), 29u + 16u + 6u);  // board, chrome, banner and link
}

TEST_F(GameWindowTest, NormalPreparationShowsItsBoardCutFromTheBigPictureStillDisabled) {
  Form1& f = startGame(true, false);
  // Both the preview picture and the big picture are loaded exactly once for the level's picture
  // "7".
  EXPECT_EQ(std::count(pictures.loads.begin(), pictures.loads.end(), gametest::picturePath("Easy", "Shw", "7")), 1);
  EXPECT_EQ(std::count(pictures.loads.begin(), pictures.loads.end(), gametest::picturePath("Easy", "Big", "7")), 1);
  EXPECT_EQ(f.ImEPrev.picture(), pictures.files[gametest::picturePath("Easy", "Shw", "7")]);
  // The big picture is cut into 4 columns by 3 rows, 12 cells: the 11 tiles and the blank.
  EXPECT_EQ(f.PictureClip1.cols(), 4);
  EXPECT_EQ(f.PictureClip1.rows(), 3);
  const std::vector<std::string> names = gametest::boardImageNames(true);
  for (int n = 1; n <= 12; ++n) {
    const forms::Image& im = gametest::imageNamed(f, names[std::size_t(n - 1)]);
    SCOPED_TRACE(im.name());
    ASSERT_TRUE(im.picture());
    // A 400 x 300 picture in 4 x 3 cells of 100 x 100; the cell's first pixel tells where it came from.
    EXPECT_EQ(im.picture()->width, 100);
    // Each cell's first pixel encodes its x offset shifted left by 12, or'd with its y offset. For
    // n = 6: column 5 % 4 = 1 and row 5 / 4 = 1, so (100 << 12) | 100.
    EXPECT_EQ(im.picture()->rgb(0, 0), (std::uint32_t((n - 1) % 4 * 100) << 12) | std::uint32_t((n - 1) / 4 * 100));
    EXPECT_TRUE(im.visible());
    EXPECT_FALSE(im.enabled());
  }
  EXPECT_TRUE(f.ImEPrev.visible());
  // `tiles` holds member pointers into Form1, dereferenced with `.*`; none of the 14 Hard tiles is
  // shown in a Normal game.
  for (int n = 0; n < 14; ++n) EXPECT_FALSE((f.*Levels::kHard.tiles[std::size_t(n)]).visible());
  EXPECT_FALSE(f.ImGNo.visible());
  EXPECT_FALSE(f.ImGPrev.visible());
  EXPECT_FALSE(f.ImG1.picture());

  // Clicking a blank's neighbour before the tiles are enabled neither moves it nor counts.
  h.click(f.ImE11);  // a neighbour of the blank, but not released yet
  EXPECT_EQ(f.ImE11.left(), 3240);
  EXPECT_EQ(f.LbClicks.caption(), "0");
}

TEST_F(GameWindowTest, HardPreparationShowsOnlyTheHardBoardWithTheBlankShowingTheLastCell) {
  Form1& f = startGame(false, false);
  EXPECT_EQ(f.ImGPrev.picture(), pictures.files[gametest::picturePath("Hard", "Shw", "8")]);
  EXPECT_EQ(f.PictureClip1.cols(), 3);
  EXPECT_EQ(f.PictureClip1.rows(), 5);
  ASSERT_TRUE(f.ImGNo.picture());
  EXPECT_EQ(f.ImGNo.picture()->rgb(0, 0), (200u << 12) | 320u);  // cell 14: column 2, row 4 of 100 x 80
  // ImG14 is cell 13: column 1, row 4, so (100 << 12) | 320.
  EXPECT_EQ(f.ImG14.picture()->rgb(0, 0), (100u << 12) | 320u);
  for (int n = 0; n < 11; ++n) EXPECT_FALSE((f.*Levels::kNormal.tiles[std::size_t(n)]).visible());
  EXPECT_FALSE(f.ImENo.visible());
  EXPECT_FALSE(f.ImEPrev.visible());
  EXPECT_TRUE(f.ImG7.visible());
  EXPECT_TRUE(f.ImGPrev.visible());
}

TEST_F(GameWindowTest, AMissingPictureIsNamedAndTheGameWindowLeft) {
  // Each pass removes one of the two files and puts it back at the end, so the other kind is
  // present when its own pass runs.
  for (const char* kind : {"Shw", "Big"}) {
    SCOPED_TRACE(kind);
    const std::string path = gametest::picturePath("Easy", kind, "7");
    auto saved = pictures.files[path];
    pictures.files.erase(path);
    h.host().messages.clear();
    {
      // PrepareBoard runs inside a Dispatch scope, which ends before the messages and loaded forms
      // are checked.
      forms::Runtime::Dispatch guard(h.rt());
      EXPECT_FALSE(PrepareBoard(h.rt(), "7", Levels::kNormal));
    }
    ASSERT_EQ(h.host().messages.size(), 1u);
    // Nothing of the folder exists here: the file is named as it was searched for.
    std::string searched = path;
    // The message names the path with forward slashes where the searched path holds backslashes.
    std::replace(searched.begin(), searched.end(), '\\', '/');
    EXPECT_EQ(h.host().messages[0], "The picture file " + searched + " is missing or cannot be read.");
    // A failed preparation also unloads the game window.
    EXPECT_FALSE(h.rt().isLoaded<Form1>());
    pictures.files[path] = saved;
  }
}

TEST_F(GameWindowTest, EnablingOneLevelLeavesTheOtherAndThePreviewsAlone) {
  Form1& f = h.load<Form1>();
  EnableNormalTiles(h.rt(), true);
  EXPECT_TRUE(f.ImENo.enabled() && f.ImE1.enabled() && f.ImE11.enabled());
  EXPECT_FALSE(f.ImGNo.enabled() || f.ImG1.enabled() || f.ImG14.enabled());
  EnableHardTiles(h.rt(), true);
  EXPECT_TRUE(f.ImGNo.enabled() && f.ImG1.enabled() && f.ImG14.enabled());
  EXPECT_TRUE(f.ImEPrev.enabled() && f.ImGPrev.enabled());
}

TEST_F(GameWindowTest, SolvedTestLooksOnlyAtTheBoardOfItsFlag) {
  Form1& f = h.load<Form1>();
  // Flag 0 tests the Normal board and -1 the Hard board; all tiles start on their homes, so both
  // are solved at load.
  EXPECT_TRUE(IsPuzzleSolved(h.rt(), 0));
  EXPECT_TRUE(IsPuzzleSolved(h.rt(), -1));
  // Flags 1 and -2 are neither board's, and report unsolved even with every tile at home.
  EXPECT_FALSE(IsPuzzleSolved(h.rt(), 1));
  EXPECT_FALSE(IsPuzzleSolved(h.rt(), -2));

  // One twip off is enough to break the Hard board, and the Normal board is unaffected.
  f.ImG5.setTop(f.ImG5.top() + 1);  // a Hard tile one twip low
  EXPECT_TRUE(IsPuzzleSolved(h.rt(), 0));
  EXPECT_FALSE(IsPuzzleSolved(h.rt(), -1));
  f.ImG5.setTop(f.ImG5.top() - 1);

  f.ImE9.setLeft(361);  // a Normal tile one twip right
  EXPECT_FALSE(IsPuzzleSolved(h.rt(), 0));
  EXPECT_TRUE(IsPuzzleSolved(h.rt(), -1));
  f.ImE9.setLeft(360);

  // Two tiles on each other's homes.
  f.ImE1.setLeft(1800);
  f.ImE2.setLeft(360);
  // Every home cell is filled but by the wrong tiles, so the test must match each tile to its own
  // home, not only find the cells occupied.
  EXPECT_FALSE(IsPuzzleSolved(h.rt(), 0));
}

}  // namespace
