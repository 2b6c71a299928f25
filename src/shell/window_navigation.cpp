#include "shell/window_navigation.h"

#include "board/form1_game_window.h"
#include "records/form4_records_window.h"
#include "records/form5_completion_dialog.h"
#include "records/record_check.h"
#include "shell/form2_menu_window.h"

void DescribeProgram(forms::Services& services) {
  services.artFolder = services.programFolder + "\\Data\\Skin\\";
  services.messageTitle = "Tessaly Puzzle";
  services.missingPageText = "The help page could not be found:";
}

std::vector<std::string> StartupPictures(const forms::Services& services) {
  return Form2::PicturesShownFirst(services);
}

void StartProgram(forms::Runtime& rt) {
  forms::Runtime::Dispatch guard(rt);
  rt.get<Form2>().Show();
}

namespace GameExits {

void HandOverSolvedGame(Form1& game) {
  forms::Runtime& rt = game.runtime();
  rt.get<Form5>().LbCount.setCaption(game.LbCount.caption());
  rt.get<Form5>().LbClicks.setCaption(game.LbClicks.caption());
  CheckNewRecord(rt);
  rt.get<Form5>().ShowModal();
}

void ShowMenuWindow(forms::Runtime& rt) { rt.get<Form2>().Show(); }

void ShowRecordsWindow(forms::Runtime& rt) { rt.get<Form4>().ShowModal(); }

}  // namespace GameExits
