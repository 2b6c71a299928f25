// A close request from the desktop (a window manager's close, Alt+F4) takes each window's
// own way out: the menu's Exit, the game window's Stop, the Close of the help window, of
// the records window; the completion dialog goes without storing a record.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "board/board_geometry.h"
#include "board/form1_game_window.h"
#include "board/module1_board_helpers.h"
#include "records/form4_records_window.h"
#include "records/form5_completion_dialog.h"
#include "records/module3_records_file.h"
#include "records/record_check.h"
#include "shell/form2_menu_window.h"
#include "shell/form3_help_window.h"
#include "shell/window_navigation.h"
#include "support/game_services.h"
#include "support/temp_folder.h"

namespace {

class DesktopClose : public ::testing::Test {
 protected:
  // The records window's step: it is there, and closing it ends the program.
  void closeRecordsWindow() {
    h.whenModal([this](forms::Form& f) {
      ASSERT_EQ(f.className(), "Form4");
      h.requestClose(f);
    });
  }

  support::TempFolder temp{"tp-close"};
  std::string folder = temp.path();  // the program folder: no data, no records file
  support::GameServices gs;
  forms::Harness h{gs.services(folder)};
};

TEST_F(DesktopClose, TheMenuLeavesAsItsExitDoesAndTheRecordsWindowEndsTheProgram) {
  StartProgram(h.rt());
  Form2& menu = *h.rt().find<Form2>();
  gs.mci.commands.clear();
  closeRecordsWindow();
  h.requestClose(menu);
  EXPECT_EQ(h.host().modals, std::vector<std::string>{"Form4"});
  EXPECT_FALSE(h.rt().isLoaded<Form2>());
  EXPECT_TRUE(h.rt().ended());
  EXPECT_EQ(h.host().quitCode, 0);
  // Exit's two commands, then the records window's Close's two.
  EXPECT_EQ(gs.mci.commands, (std::vector<std::string>{"STOP INTRO", "CLOSE INTRO", "STOP INTRO", "CLOSE INTRO"}));
}

TEST_F(DesktopClose, TheGameWindowAsksTheQuitQuestionAsItsStopDoes) {
  Form1& game = h.load<Form1>();
  game.Show();
  h.answer(forms::kCancel);
  h.requestClose(game);
  ASSERT_EQ(h.host().questions.size(), 1u);
  EXPECT_EQ(h.host().questions[0].text, "Do you really want to quit?");
  EXPECT_EQ(h.host().questions[0].title, "Tessaly - Puzzle 1.0");
  EXPECT_EQ(h.host().questions[0].owner, "Form1");
  EXPECT_TRUE(h.rt().acceptsInput(game)) << "Cancel: the game goes on";
  EXPECT_EQ(game.TimSmus.interval(), 1);

  h.answer(forms::kOK);
  closeRecordsWindow();
  h.requestClose(game);
  EXPECT_EQ(h.host().questions.size(), 2u);
  EXPECT_FALSE(h.rt().isLoaded<Form1>());
  EXPECT_EQ(h.host().modals, std::vector<std::string>{"Form4"});
  EXPECT_TRUE(h.rt().ended());
}

TEST_F(DesktopClose, TheHelpWindowClosesBackToTheMenuWhichWaitsBehindIt) {
  StartProgram(h.rt());
  Form2& menu = *h.rt().find<Form2>();
  h.whenModal([&](forms::Form& help) {
    h.requestClose(menu);  // behind the modal help window: refused
    EXPECT_TRUE(h.rt().isLoaded<Form2>());
    h.requestClose(help);
  });
  h.click(menu.Image4);
  EXPECT_EQ(h.host().modals, std::vector<std::string>{"Form3"});
  EXPECT_FALSE(h.rt().isLoaded<Form3>());
  EXPECT_TRUE(h.rt().acceptsInput(menu));
}

// Only the dialog's Close stores a record: closed from the desktop it goes without a
// trace, and the solved game returns to the menu as after the Close.
TEST_F(DesktopClose, TheCompletionDialogGoesWithoutStoringAndTheMenuComesBack) {
  const std::filesystem::path file = std::filesystem::path(folder) / "Config" / "Pelset.dll";
  const std::string before = "[EA]\r\nNAMCL=Eve\r\nCLI1=999\r\nTIE1=9999\r\nNAMTI=Eli\r\nCLI2=999\r\nTIE2=9999\r\n";
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << before;

  // A Normal board one click from solved: the last tile beside its home, the blank there.
  Form1& game = h.load<Form1>();
  game.ImEPrev.setVisible(true);
  game.ImGPrev.setVisible(false);
  EnableNormalTiles(h.rt(), true);
  BoardGeometry::Exchange(game.ImE11, game.ImENo);
  game.LbClicks.setCaption("30");
  game.LbSecs.setCaption("95");
  game.Show();
  gs.mci.commands.clear();
  bool asked = false;
  h.whenModal([&](forms::Form& f) {
    ASSERT_EQ(f.className(), "Form5");
    auto& dialog = static_cast<Form5&>(f);
    asked = dialog.Text1.visible();  // both stored records are beaten
    h.type(dialog.Text1, "Kim");
    h.requestClose(dialog);
  });
  h.click(game.ImE11);

  EXPECT_TRUE(asked);
  EXPECT_EQ(h.host().modals, std::vector<std::string>{"Form5"});
  EXPECT_FALSE(h.rt().isLoaded<Form5>());
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
  EXPECT_FALSE(h.rt().isLoaded<Form1>());
  ASSERT_TRUE(h.rt().isLoaded<Form2>()) << "Back did not follow";
  EXPECT_TRUE(h.rt().acceptsInput(*h.rt().find<Form2>()));
  // The dialog's load stopped the game tune; Back opens the intro tune again.
  ASSERT_GE(gs.mci.commands.size(), 2u);
  EXPECT_EQ(gs.mci.commands.back(), "PLAY INTRO FROM 0");
}

}  // namespace
