// A close request from the desktop (a window manager's close, Alt+F4) takes each window's
// own way out: the menu's Exit, the game window's Stop, the Close of the help window, of
// the records window and of the completion dialog.
#include <gtest/gtest.h>

#include <string>

#include "board/form1_game_window.h"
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

TEST_F(DesktopClose, TheCompletionDialogStoresTheRecordAsItsCloseDoes) {
  Form1& game = h.load<Form1>();
  game.ImEPrev.setVisible(true);
  game.ImGPrev.setVisible(false);
  game.LbClicks.setCaption("31");
  game.LbSecs.setCaption("95");
  h.load<Form5>();
  CheckNewRecord(h.rt());  // no records file: both records are beaten and the name asked
  h.whenModal([&](forms::Form& f) {
    auto& dialog = static_cast<Form5&>(f);
    ASSERT_TRUE(dialog.Text1.visible());
    h.type(dialog.Text1, "Kim");
    h.requestClose(dialog);
  });
  h.rt().find<Form5>()->ShowModal();
  EXPECT_FALSE(h.rt().isLoaded<Form5>());
  const std::string file = Module3::RecordsFilePath(folder);
  EXPECT_EQ(Module3::ReadIniValue(file, "EA", "NAMCL"), "Kim");
  EXPECT_EQ(Module3::ReadIniValue(file, "EA", "CLI1"), "31");
  EXPECT_EQ(Module3::ReadIniValue(file, "EA", "TIE2"), "95");
}

}  // namespace
