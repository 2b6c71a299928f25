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
  // The colours of the window art: navy panels, gold edges, purple-to-blue title strips; the
  // help page navy with light text, a thin violet frame like the wells of the art, and a gold
  // scroll bar.
  forms::Look& look = services.look;
  look.page = 0x401816, look.pageText = 0xF4E8E8, look.pageFrame = 0xB4646E;
  look.selection = 0x5CC7F0, look.selectedText = 0x401816;
  look.scrollTrack = 0x260E0C, look.scrollHandle = 0x4EA2C9, look.scrollHandleEdge = 0x8AD5F0;
  look.scrollHandleActive = 0x5CC7F0;
  look.panel = 0x2C100F, look.edge = 0x58A4C8, look.stripLeft = 0x9D3777, look.stripRight = 0xC05A3C;
  look.titleText = 0xBEF0FF, look.text = 0xF5EBEB;
  look.button = 0x5C2226, look.buttonHover = 0x82383C, look.buttonPressed = 0x3C1618;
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
