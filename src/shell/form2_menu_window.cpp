/*
 * Runs the menu window. The current picture number is kept as text in the hidden LbCual. The two
 * arrows step it through StepPicture, which wraps at both ends and picks the difficulty caption
 * and the preview image from the number's range. Play passes the number and the level named by
 * LbDificultad to PrepareBoard. Only if that succeeds does it unload the menu and start the game
 * window's shuffle timer. Help shows the help window modally, and Exit stops the music and passes
 * to the records window. Hovering reddens the matching button caption, the top strip drags the
 * window, and the hidden hour labels feed the music helpers.
 */
#include "shell/form2_menu_window.h"

#include "board/form1_game_window.h"
#include "board/level_table.h"
#include "board/module1_board_helpers.h"
#include "chrome/music_channel.h"
#include "chrome/window_skin.h"
#include "forms/text.h"
#include "platform/paths.h"
#include "records/form4_records_window.h"
#include "shell/form3_help_window.h"

namespace {
const forms::Font kCaptionFont{"MS Sans Serif", 8.25f, true};
// Both the initial LbCual caption and the preview decoded at start-up use this number, so the
// decoded file is the one Form_Load asks for.
constexpr const char* kFirstPicture = "1";
}  // namespace

Form2::Form2(forms::Runtime& rt) : forms::Form(rt, "Form2") {
  setCaption("Tessaly Puzzle");
  setClientSize(5265, 4125);
  showInTaskbar = true;
  centered = true;

  TmHour.at(240, 3600);
  TmHour.every(200).alignedToSecond();  // only copies the time of day
  LbHour.place(2160, 3720, 735, 255).text("LbHour").hidden();
  LbRepMus.place(3120, 3720, 855, 255).text("LbRepMus").hidden();
  Shape1.place(360, 840, 1215, 2655).outline(kGrey);
  Image3.place(-30, -30, 5445, 330);
  Label3.place(1935, 480, 2055, 255).text("Select a picture :").color(kYellow).withFont(kCaptionFont);
  LbExit.place(720, 3060, 495, 210).text("Exit").color(kCyan).withFont(kCaptionFont).align(forms::Align::Center);
  LbHelp.place(705, 2235, 495, 210).text("Help").color(kCyan).withFont(kCaptionFont).align(forms::Align::Center);
  Image2.place(720, 1020, 480, 480).withPointer("cursor_menu", 16, 16);
  LbPlay.place(690, 1380, 495, 210).text("Play").color(kCyan).withFont(kCaptionFont).align(forms::Align::Center);
  ImgHorizontal.place(1785, 840, 3045, 2235);
  ImgVertical.place(2355, 750, 1965, 2595).stretched();
  // LbCual is the current picture number, kept as text and read through lenientParse everywhere.
  LbCual.place(1320, 3600, 135, 255).text(kFirstPicture).hidden();
  Image4.place(585, 1665, 720, 600).withPointer("cursor_menu", 16, 16);
  Image7.place(720, 2580, 480, 480).withPointer("cursor_menu", 16, 16);
  Image6.place(4350, 3405, 480, 480).withPointer("cursor_menu", 16, 16);
  Image5.place(1770, 3390, 480, 480).withPointer("cursor_menu", 16, 16);
  // Play maps this caption back to a level with Levels::ofCaption, so it must be one of the level
  // table's captions.
  LbDificultad.place(3480, 3525, 675, 255).text(Levels::kNormal.caption).color(kGreen).withFont(kCaptionFont);
  Label6.place(2520, 3525, 975, 255).text("Difficulty :   ").color(kYellow).withFont(kCaptionFont);
  Image8.place(540, 105, 300, 345);
  Image1.place(120, 435, 5190, 3720);

  Image5.onClick = [this] { Image5_Click(); };
  Image6.onClick = [this] { Image6_Click(); };
  Image2.onClick = [this] { Image2_Click(); };
  Image4.onClick = [this] { Image4_Click(); };
  Image7.onClick = [this] { Image7_Click(); };
  Image2.onMouseMove = [this](int b, int s, float x, float y) { Image2_MouseMove(b, s, x, y); };
  Image4.onMouseMove = [this](int b, int s, float x, float y) { Image4_MouseMove(b, s, x, y); };
  Image7.onMouseMove = [this](int b, int s, float x, float y) { Image7_MouseMove(b, s, x, y); };
  Image1.onMouseMove = [this](int b, int s, float x, float y) { Image1_MouseMove(b, s, x, y); };
  Image3.onMouseMove = [this](int b, int s, float x, float y) { Image3_MouseMove(b, s, x, y); };
  TmHour.onTimer = [this] { TmHour_Timer(); };
  LbHour.onChange = [this] { LbHour_Change(); };
  LbRepMus.onChange = [this] { LbRepMus_Change(); };
  onCloseRequest = [this] { Image7_Click(); };  // closed from the desktop: Exit
}

void Form2::Form_Load() {
  ApplyWindowShape(*this);
  // Picture "1" is loaded as a normal-level preview, which matches LbDificultad's first caption.
  LoadPreview(ImgHorizontal, Levels::kNormal);
  Music::OpenTune(runtime(), Music::kIntroTune);
  Music::Play(runtime());
}

std::vector<std::string> Form2::PicturesShownFirst(const forms::Services& services) {
  std::vector<std::string> paths;
  // Only .png files with one of the three prefixes are kept, in the order entriesOf returns them.
  for (const std::string& name : platform::entriesOf(services.artFolder)) {
    const bool shown = name.starts_with("Form2.") || name.starts_with("Form2_") || name.starts_with("icon_");
    if (shown && name.ends_with(".png")) paths.push_back(services.artFolder + name);
  }
  // This path is appended last and unconditionally, whether or not the file exists.
  paths.push_back(Levels::picturePath(services.programFolder, Levels::kNormal, "Prevw", kFirstPicture));
  return paths;
}

void Form2::LoadPreview(forms::Image& image, const Levels::Level& level) {
  forms::Runtime& rt = runtime();
  // The path is built from LbCual's current caption, so the file follows the arrows.
  const std::string path = Levels::picturePath(rt.programFolder(), level, "Prevw", LbCual.caption());
  forms::LoadedPicture loaded = rt.loadPicture(path);
  if (!loaded) {
    // The menu stays usable without its preview: say which file is missing and show nothing
    // rather than the previous picture under the new number.
    rt.showMessage(loaded.error.empty() ? "Cannot read picture file " + platform::mapPath(path) : loaded.error);
    image.setPicture(nullptr);
    return;
  }
  image.setPicture(loaded.picture);
}

void Form2::StepPicture(int step, int wrapAt, const char* wrapCaption) {
  // With kPictureCount 24 and pictures.first 1, next from "24" gives 25, which equals wrapAt, so
  // the caption becomes "1". Previous from "1" gives 0, which wraps to "24".
  LbCual.setCaption(forms::numberText(forms::lenientParse(LbCual.caption()) + step));
  if (forms::lenientParse(LbCual.caption()) == wrapAt) LbCual.setCaption(wrapCaption);
  // Numbers up to the normal level's last picture show in the horizontal image as normal; higher
  // ones use the vertical image as hard.
  if (forms::lenientParse(LbCual.caption()) <= Levels::kNormal.pictures.last) {
    LbDificultad.setCaption(Levels::kNormal.caption);
    ImgVertical.setVisible(false);
    ImgHorizontal.setVisible(true);
    LoadPreview(ImgHorizontal, Levels::kNormal);
  } else {
    LbDificultad.setCaption(Levels::kHard.caption);
    ImgVertical.setVisible(true);
    LoadPreview(ImgVertical, Levels::kHard);
    ImgHorizontal.setVisible(false);
  }
}

void Form2::Image5_Click() {
  StepPicture(-1, Levels::kNormal.pictures.first - 1, forms::numberText(Levels::kPictureCount).c_str());
}
void Form2::Image6_Click() {
  StepPicture(+1, Levels::kPictureCount + 1, forms::numberText(Levels::kNormal.pictures.first).c_str());
}

void Form2::Image2_Click() {
  forms::Runtime& rt = runtime();
  Music::SwitchTune(rt, Music::kGameTune);
  if (!PrepareBoard(rt, LbCual.caption(), Levels::ofCaption(LbDificultad.caption()))) {
    // The board could not be made (it has said which file): back to the intro tune, and
    // the player stays on the menu.
    Music::SwitchTune(rt, Music::kIntroTune);
    return;
  }
  // The menu is unloaded only once the board is ready. Timer2 at 1000 ms then starts the game
  // window's shuffle driver.
  Unload();
  Form1& game = rt.get<Form1>();
  game.Timer2.setInterval(1000);
  game.Show();
}

void Form2::Image4_Click() { runtime().get<Form3>().ShowModal(); }

void Form2::Image7_Click() {
  forms::Runtime& rt = runtime();
  // The music is stopped and closed before the records window takes over.
  Music::Stop(rt);
  Music::Close(rt);
  Unload();
  rt.get<Form4>().ShowModal();
}

void Form2::SetHover(Hover over) {
  // Panel matches none of the three, so all three captions go back to cyan.
  LbPlay.setForeColor(over == Hover::Play ? kRed : kCyan);
  LbHelp.setForeColor(over == Hover::Help ? kRed : kCyan);
  LbExit.setForeColor(over == Hover::Exit ? kRed : kCyan);
}

void Form2::Image2_MouseMove(int, int, float, float) { SetHover(Hover::Play); }
void Form2::Image4_MouseMove(int, int, float, float) { SetHover(Hover::Help); }
void Form2::Image7_MouseMove(int, int, float, float) { SetHover(Hover::Exit); }
void Form2::Image1_MouseMove(int, int, float, float) { SetHover(Hover::Panel); }
void Form2::Image3_MouseMove(int button, int, float, float) { DragWindow(*this, button); }

void Form2::TmHour_Timer() { Music::TmHourTimer(runtime(), LbHour); }
void Form2::LbHour_Change() { Music::LbHourChange(LbRepMus); }
// Uses the same helpers as the game window, with the menu's own restart count.
void Form2::LbRepMus_Change() { Music::LbRepMusChange(runtime(), LbRepMus, Music::kMenuRestartCount); }
