#include "records/record_check.h"

#include "board/form1_game_window.h"
#include "board/level_table.h"
#include "forms/runtime.h"
#include "forms/text.h"
#include "records/form5_completion_dialog.h"
#include "records/module3_records_file.h"

namespace Module3 {

std::string LevelSection(forms::Runtime& rt) {
  // Only a game in the game window has a level; without one there is nothing to test.
  Form1* game = rt.find<Form1>();
  if (game == nullptr) return "";
  const Levels::Level* level = Levels::inPlay(*game);
  return level ? level->section : "";
}

bool IsRecordBeaten(const std::string& storedText, const std::string& gameText) {
  double stored = forms::lenientParse(storedText);
  double game = forms::lenientParse(gameText);
  return game < stored || stored == 0;
}

void CheckNewRecord(forms::Runtime& rt) {
  std::string section = LevelSection(rt);
  if (section.empty()) return;
  std::string file = RecordsFilePath(rt.programFolder());
  std::string storedClicks = ReadIniValue(file, section, "CLI1");
  std::string storedSeconds = ReadIniValue(file, section, "TIE2");

  Form1& game = *rt.find<Form1>();
  bool clicksBeaten = IsRecordBeaten(storedClicks, game.LbClicks.caption());
  bool timeBeaten = IsRecordBeaten(storedSeconds, game.LbSecs.caption());
  if (clicksBeaten || timeBeaten) {
    Form5& dialog = rt.get<Form5>();
    dialog.Label2.setVisible(true);
    dialog.Text1.setVisible(true);
    // The name box is the dialog's only input, so typing goes straight into it.
    dialog.Text1.setFocus();
  }
}

}  // namespace Module3
