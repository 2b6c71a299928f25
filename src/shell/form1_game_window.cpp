// The game window: its design state, its load, and the chrome's handlers (the elapsed
// clock, the tune restart clock, the hints, Restart, Stop, Back and the drag strip). The
// header lists where the window's other handlers live.
#include "board/form1_game_window.h"

#include <cmath>

#include "board/level_table.h"
#include "chrome/music_channel.h"
#include "chrome/window_skin.h"
#include "forms/text.h"
#include "shell/window_navigation.h"

namespace {
// Image1_MouseMove compares Label1 with this text to leave the shuffle message in place. It has to
// match the caption the shuffle step writes, or hovering over the board would replace that message
// with "Done".
constexpr const char* kShuffleText = "Disordering... Please wait";
// LbSMus_Change caps the seconds at this value and writes the literal "36000", which must stay
// equal to it.
constexpr double kMaxSeconds = 36000;  // ten hours

const forms::Font kDisplayFont{"MS Sans Serif", 9.75f, true};
constexpr forms::Color kWhite = 0x00FFFFFF;
constexpr forms::Color kGreen = 0x0000FF00;

// Board images at load: on their home cells, stretched, bordered, no picture; tiles
// and blanks disabled until the first shuffle ends.
void placeBoard(Form1& f, const Levels::Level& level) {
  const auto& g = level.geometry;
  // Tile n goes to home cell n and is tiles[n - 1]. All tiles are disabled, so none can be clicked
  // before the shuffle releases the board.
  for (int n = 1; n <= level.count(); ++n)
    (f.*level.tiles[std::size_t(n - 1)])
        .place(g.homeLeft(n), g.homeTop(n), g.cellWidth, g.cellHeight)
        .stretched()
        .bordered()
        .disabled();
  // The blank takes the home cell just past the last tile: with count() 8 it sits in cell 9.
  const int last = level.count() + 1;
  (f.*level.blank)
      .place(g.homeLeft(last), g.homeTop(last), g.cellWidth, g.cellHeight)
      .stretched()
      .bordered()
      .disabled();
}

}  // namespace

// Lays out both boards and the chrome, binds every handler and stores the exit hooks. The elapsed
// clock and both shuffle timers start at interval 0, while the hour clock and TmrBanner run.
Form1::Form1(forms::Runtime& rt) : forms::Form(rt, "Form1") {
  setCaption("Tessaly Puzzle");
  setClientSize(10260, 7425);
  showInTaskbar = true;
  centered = true;

  // The two clocks only copy the time of day into labels that count its changes.
  TimSmus.every(0).alignedToSecond();
  TmHour.every(200).alignedToSecond();
  TmrBanner.every(500);
  // Both shuffle timers start stopped. The menu's Play starts Timer2 at 1000 ms and Restart starts
  // it at 500 ms, and Timer2's ticks switch Timer1 on and off.
  Timer2.every(0);
  Timer1.every(0);

  Image5.place(-30, 0, 5565, 330);
  LbSMus.place(8760, 5040, 495, 255).text("LbSMus").hidden();
  LbSecs.place(9480, 4920, 375, 255).text("LbSecs").hidden();
  LbRepMus.place(8520, 7320, 855, 255).text("LbRepMus").hidden();
  LbHour.place(7560, 7320, 735, 255).text("LbHour").hidden();
  // Holds the last random draw as text; the shuffle step reads it back to pick a direction.
  LbDisorder.place(5880, 6600, 135, 255).text("1").hidden();
  Label4.place(8070, 5355, 855, 255).text("Clicks:").color(kWhite).withFont(kDisplayFont).align(forms::Align::Right);
  LbClicks.place(9045, 5415, 855, 255).text("0").color(kWhite).withFont(kDisplayFont).align(forms::Align::Center);
  Label2.place(8070, 4995, 855, 255).text("Time:").color(kWhite).withFont(kDisplayFont).align(forms::Align::Right);
  LbCount.place(9030, 5040, 855, 255).text("0").color(kWhite).withFont(kDisplayFont).align(forms::Align::Center);
  Label1.place(360, 6960, 5175, 315).text("Done").color(kGreen).withFont(kDisplayFont).align(forms::Align::Left);

  // Both boards are laid out every time. The shuffle driver works on the one whose preview,
  // ImEPrev or ImGPrev, is visible.
  placeBoard(*this, Levels::kNormal);
  placeBoard(*this, Levels::kHard);
  ImEPrev.place(6360, 1080, 3660, 2700).stretched().bordered();
  ImGPrev.place(6720, 720, 2820, 3780).stretched().bordered();

  Image4.place(6840, 4980, 480, 480).withPointer("cursor_arrow", 0, 0);
  Image3.place(6840, 6285, 480, 480).withPointer("cursor_arrow", 0, 0);
  Image2.place(6840, 5580, 480, 480).withPointer("cursor_arrow", 0, 0);
  Image6.place(525, 240, 300, 345);
  ImgBanner.place(8070, 6120, 1530, 555).withPointer("cursor_arrow", 0, 0);
  Ind1.place(3240, 7800, 1500, 525).hidden();
  Ind2.place(6480, 7800, 1530, 555).hidden();
  Ind3.place(4800, 7800, 1500, 525).hidden();
  Ind4.place(8400, 7800, 1530, 555).hidden();
  LbTYLink.place(5880, 7080, 3855, 210).withPointer("cursor_arrow", 0, 0);
  Image1.place(90, 570, 10170, 6840);

  // The 25 tiles share one click body; the row tells which tile it is.
  for (int row = 0; row < Levels::kTileRows; ++row) {
    const Levels::TileRow r = Levels::tileRow(row);
    (this->*r.level.tiles[std::size_t(r.n - 1)]).onClick = [this, row] { TileClick(row); };
  }

  Timer2.onTimer = [this] { Timer2_Timer(); };
  Timer1.onTimer = [this] { Timer1_Timer(); };
  TimSmus.onTimer = [this] { TimSmus_Timer(); };
  LbSMus.onChange = [this] { LbSMus_Change(); };
  TmHour.onTimer = [this] { TmHour_Timer(); };
  LbHour.onChange = [this] { LbHour_Change(); };
  LbRepMus.onChange = [this] { LbRepMus_Change(); };
  Image1.onMouseMove = [this](int b, int s, float x, float y) { Image1_MouseMove(b, s, x, y); };
  Image2.onMouseMove = [this](int b, int s, float x, float y) { Image2_MouseMove(b, s, x, y); };
  Image3.onMouseMove = [this](int b, int s, float x, float y) { Image3_MouseMove(b, s, x, y); };
  Image4.onMouseMove = [this](int b, int s, float x, float y) { Image4_MouseMove(b, s, x, y); };
  Image5.onMouseMove = [this](int b, int s, float x, float y) { Image5_MouseMove(b, s, x, y); };
  Image2.onClick = [this] { Image2_Click(); };
  Image3.onClick = [this] { Image3_Click(); };
  Image4.onClick = [this] { Image4_Click(); };
  TmrBanner.onTimer = [this] { TmrBanner_Timer(); };
  ImgBanner.onClick = [this] { ImgBanner_Click(); };
  ImgBanner.onMouseMove = [this](int b, int s, float x, float y) { ImgBanner_MouseMove(b, s, x, y); };
  LbTYLink.onClick = [this] { LbTYLink_Click(); };
  onCloseRequest = [this] { Image3_Click(); };  // closed from the desktop: Stop

  handOverSolvedGame = GameExits::HandOverSolvedGame;
  showMenuWindow = GameExits::ShowMenuWindow;
  showRecordsWindow = GameExits::ShowRecordsWindow;
}

void Form1::Form_Load() { ApplyWindowShape(*this); }

// The label's caption changes only when the reading does, so its onChange, LbSMus_Change, runs
// once per new reading however often the timer fires.
void Form1::TimSmus_Timer() { LbSMus.setCaption(runtime().clock().timeOfDay()); }

// One more wall-clock second of the game, held at ten hours.
void Form1::LbSMus_Change() {
  // From "35999" this writes "36000". On the next second "36001" is set back to "36000", so
  // LbCount stops at the ten-hour mark.
  LbSecs.setCaption(forms::numberText(forms::lenientParse(LbSecs.caption()) + 1));
  if (forms::lenientParse(LbSecs.caption()) >= kMaxSeconds) LbSecs.setCaption("36000");
  LbCount.setCaption(forms::minutesSecondsText(forms::lenientParse(LbSecs.caption())));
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
  // Timer1 has a nonzero interval only from Timer2's first tick to its fourteenth, while steps
  // move tiles.
  if (Timer1.interval() == 0) DragWindow(*this, button);
}

void Form1::Image2_Click() {
  // Restart stops the elapsed clock and zeroes time, clicks and seconds, then starts Timer2 at 500
  // ms. That runs a new shuffle, and its tick 15 restarts the clock.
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
    // The hook is copied out before Unload because the member is not read afterwards; the records
    // window is then shown.
    auto showRecords = showRecordsWindow;
    Unload();  // nothing of this window is touched from here on
    if (showRecords) showRecords(rt);
    return;
  }
  // Cancel resumes the music and starts both clocks again at interval 1, whatever they ran at
  // before.
  Music::Play(rt);
  TimSmus.setInterval(1);
  TmHour.setInterval(1);
}

void Form1::Image4_Click() {
  forms::Runtime& rt = runtime();
  // The intro tune is switched in and the menu is shown before this window unloads.
  Music::SwitchTune(rt, Music::kIntroTune);
  if (showMenuWindow) showMenuWindow(rt);
  Unload();
}
