#include "records/form5_completion_dialog.h"

#include <string>
#include <vector>

#include "board/form1_game_window.h"
#include "chrome/close_label.h"
#include "chrome/music_channel.h"
#include "chrome/window_skin.h"
#include "forms/runtime.h"
#include "records/module3_records_file.h"
#include "records/record_check.h"

namespace {

constexpr forms::Color kGreen = 0x0000FF00;
constexpr forms::Color kYellow = 0x0000FFFF;
constexpr forms::Color kWhite = 0x00FFFFFF;
constexpr forms::Color kPurple = 0x00800080;
const forms::Font kText{"MS Sans Serif", 9.75f, true};
const forms::Font kPrompt{"MS Sans Serif", 8.25f, true};

}  // namespace

Form5::Form5(forms::Runtime& rt) : forms::Form(rt, "Form5") {
  setCaption("");
  setClientSize(6240, 1455);
  showInTaskbar = false;
  centered = true;

  Label1.place(480, 120, 4575, 255).text("Puzzle completed, congratulations!!!").color(kGreen).withFont(kText);
  Label3.place(4680, 360, 1335, 615);
  CloseLabelLook(Label3);
  Label5.place(495, 480, 600, 240).text("Time:").color(kYellow).withFont(kText).align(forms::Align::Right);
  LbCount.place(1080, 480, 855, 255).text("0").color(kYellow).withFont(kText).align(forms::Align::Center);
  Label4.place(2040, 480, 855, 255).text("Clicks:").color(kYellow).withFont(kText).align(forms::Align::Right);
  LbClicks.place(3000, 480, 855, 255).text("0").color(kYellow).withFont(kText).align(forms::Align::Center);
  Label2.place(480, 960, 1455, 255).text("Enter your name:").color(kWhite).withFont(kPrompt).hidden();
  Text1.place(2040, 960, 1575, 285).colors(kWhite, kPurple).limit(13).hidden();
  Image1.place(-60, -30, 6360, 1500);

  Label3.onClick = [this] { Label3_Click(); };
  // Closed from the desktop: gone without storing anything; the game goes on as after Close.
  onCloseRequest = [this] { Unload(); };
}

void Form5::Form_Load() {
  ApplyWindowShape(*this);
  forms::Runtime& rt = runtime();
  Music::Stop(rt);
  Music::Close(rt);
  // The game's clocks stop so that its time stays what the dialog shows.
  if (Form1* game = rt.find<Form1>()) {
    game->TimSmus.setInterval(0);
    game->TmHour.setInterval(0);
  }
}

void Form5::Label3_Click() {
  forms::Runtime& rt = runtime();
  std::string section = Module3::LevelSection(rt);
  if (!section.empty()) {
    Form1& game = *rt.find<Form1>();
    std::string file = Module3::RecordsFilePath(rt.programFolder());
    // The values to store for the records that a game beats: the beaten records are
    // written together, in one replacement of the file, so that a failure leaves the
    // records as they were and never mixes two games.
    int beaten = 0;
    auto beatenRecords = [&](const Module3::StoredValue& stored) {
      std::vector<Module3::IniValue> values;
      beaten = 0;
      if (Module3::IsRecordBeaten(stored("CLI1"), game.LbClicks.caption())) {
        values.push_back({"NAMCL", Text1.text()});
        values.push_back({"CLI1", game.LbClicks.caption()});
        values.push_back({"TIE1", game.LbSecs.caption()});
        ++beaten;
      }
      if (Module3::IsRecordBeaten(stored("TIE2"), game.LbSecs.caption())) {
        values.push_back({"NAMTI", Text1.text()});
        values.push_back({"CLI2", game.LbClicks.caption()});
        values.push_back({"TIE2", game.LbSecs.caption()});
        ++beaten;
      }
      return values;
    };
    // Tested afresh: the dialog's prompt is not what decides what is stored. A game that
    // beats nothing stored leaves the file alone; one that does is tested again under the
    // records file's lock, against what another copy of the game may have stored
    // meanwhile, so that a better record is never overwritten and none is lost.
    auto unlocked = [&](const std::string& key) { return Module3::ReadIniValue(file, section, key); };
    if (!beatenRecords(unlocked).empty()) {
      platform::IniFailure failure;
      if (!Module3::UpdateIniValues(file, section, beatenRecords, &failure))
        rt.showMessage(
            std::string(beaten > 1 ? "Your records could not be saved: " : "Your record could not be saved: ") +
            failure.path + ": " + failure.reason + ". The records file was left as it was.");
    }
  }
  Unload();
}
