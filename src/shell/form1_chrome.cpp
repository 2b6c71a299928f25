// The game window's chrome: load, the elapsed clock, the tune restart clock, the hints,
// the background hover, Restart, Stop, Back and the drag strip.
#include <cmath>

#include "board/form1.h"
#include "forms/text.h"
#include "shell/music.h"
#include "shell/window_skin.h"

namespace {
constexpr const char* kShuffleText = "Disordering... Please wait";
constexpr double kMaxSeconds = 36000;  // ten hours
}  // namespace

void Form1::Form_Load() { ApplyWindowShape(*this); }

void Form1::TimSmus_Timer() { LbSMus.setCaption(runtime().clock().timeOfDay()); }

// One more wall-clock second of the game, held at ten hours.
void Form1::LbSMus_Change() {
  LbSecs.setCaption(forms::numberText(forms::lenientParse(LbSecs.caption()) + 1));
  if (forms::lenientParse(LbSecs.caption()) >= kMaxSeconds) LbSecs.setCaption("36000");
  const double minutes = std::floor(forms::lenientParse(LbSecs.caption()) / 60);
  const double seconds = forms::lenientParse(LbSecs.caption()) - 60 * minutes;
  LbCount.setCaption(forms::format00(minutes) + ":" + forms::format00(seconds));
}

void Form1::TmHour_Timer() { Music::TmHourTimer(runtime(), LbHour); }
void Form1::LbHour_Change() { Music::LbHourChange(LbRepMus); }
void Form1::LbRepMus_Change() { Music::LbRepMusChange(runtime(), LbRepMus, Music::kGameRestartCount); }

void Form1::Image1_MouseMove(int, int, float, float) {
  if (Label1.caption() != kShuffleText) Label1.setCaption("Done");
}
void Form1::Image2_MouseMove(int, int, float, float) { Label1.setCaption("Press here to restart the game..."); }
void Form1::Image3_MouseMove(int, int, float, float) { Label1.setCaption("Press here to stop..."); }
void Form1::Image4_MouseMove(int, int, float, float) { Label1.setCaption("Press here to go back..."); }

// The window cannot be dragged while shuffle steps run.
void Form1::Image5_MouseMove(int button, int, float, float) {
  if (Timer1.interval() == 0) DragWindow(*this, button);
}

void Form1::Image2_Click() {
  TimSmus.setInterval(0);
  LbCount.setCaption("0");
  LbClicks.setCaption("0");
  LbSecs.setCaption("0");
  Timer2.setInterval(500);
}

void Form1::Image3_Click() {
  forms::Runtime& rt = runtime();
  TimSmus.setInterval(0);
  TmHour.setInterval(0);
  Music::Stop(rt);
  LbRepMus.setCaption("0");
  if (rt.askOkCancel("Do you really want to quit?", "Tessaly - Puzzle 1.0") == forms::kOK) {
    Music::Stop(rt);
    Music::Close(rt);
    auto showRecords = showRecordsWindow;
    Unload();  // nothing of this window is touched from here on
    if (showRecords) showRecords(rt);
    return;
  }
  Music::Play(rt);
  TimSmus.setInterval(1);
  TmHour.setInterval(1);
}

void Form1::Image4_Click() {
  forms::Runtime& rt = runtime();
  Music::Stop(rt);
  Music::Close(rt);
  Music::OpenTune(rt, Music::kIntroTune);
  Music::Play(rt);
  if (showMenuWindow) showMenuWindow(rt);
  Unload();
}
