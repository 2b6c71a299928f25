/*
 * Builds the frameless records and about window and fills it when it loads. The constructor places
 * and styles every label, and routes both the Close label and a close from the desktop to
 * Label1_Click, which stops and closes the music and then ends the program. Form_Load shapes the
 * window, builds the About caption, and reads all twelve record values from one reading of the
 * records file. Times go through RecordTimeText before they are shown; names and clicks appear as
 * stored.
 */
#include "records/form4_records_window.h"

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "board/level_table.h"
#include "chrome/close_label.h"
#include "chrome/music_channel.h"
#include "chrome/web_links.h"
#include "chrome/window_skin.h"
#include "forms/runtime.h"
#include "forms/text.h"
#include "records/module3_records_file.h"

namespace {

constexpr forms::Color kPaleYellow = 0x00C0FFFF;
constexpr forms::Color kYellow = 0x0000FFFF;
constexpr forms::Color kGreen = 0x0000FF00;
constexpr forms::Color kDarkGreen = 0x0000C000;
constexpr forms::Color kTeal = 0x00C0C000;  // the Normal records
constexpr forms::Color kCyan = 0x00FFFF00;  // the Hard records
const forms::Font kText{"MS Sans Serif", 8.25f, true};
const forms::Font kHeading{"MS Sans Serif", 8.25f, true, false, true};

// Form_Load appends these in this order, each followed by CRLF, with a blank line after the third.
const char* const kAboutLines[] = {
    "Tessaly Puzzle 1.0 (C) 2026 Tessaly Soft",
    WebLinks::ProductSite,
    "info@tessaly.example",
    "https://www.tessaly-soft.example/",
};

}  // namespace

std::string RecordTimeText(const std::string& stored) {
  // Under the default rounding mode nearbyint rounds halves to even: "90.5" gives 90, shown as
  // "01:30", while "91.5" gives 92, shown as "01:32".
  double seconds = std::nearbyint(forms::lenientParse(stored));  // half to even
  // A game of over nine hours stores more than 16 bits hold; show its true time. Only a
  // hand-edited file holds more than a 32-bit count, and that is no time at all.
  if (!(seconds >= INT_MIN && seconds <= INT_MAX)) return "--:--";
  // The value lies within int range here, so the cast keeps it.
  return Module3::FormatSeconds(static_cast<int>(seconds));
}

Form4::Form4(forms::Runtime& rt) : forms::Form(rt, "Form4") {
  setCaption("");
  setClientSize(5400, 4395);
  showInTaskbar = false;
  centered = true;

  Label1.place(2160, 3720, 1335, 615);
  CloseLabelLook(Label1);
  Image1.place(-30, 0, 4935, 330);
  Label24.place(330, 3240, 495, 255).text("Hard:").color(kPaleYellow).withFont(kHeading);
  Label23.place(330, 2655, 735, 255).text("Normal:").color(kPaleYellow).withFont(kHeading);
  Label22.place(1050, 3120, 585, 195).text("Clicks:").color(kGreen).withFont(kHeading);
  Label21.place(1170, 3360, 480, 195).text("Time:").color(kGreen).withFont(kHeading);
  HName1.place(2070, 3120, 1695, 255).text("...").color(kCyan).withFont(kText);
  HName2.place(2070, 3360, 1695, 255).text("...").color(kCyan).withFont(kText);
  HClicks1.place(3870, 3120, 615, 255).text("0").color(kCyan).withFont(kText).align(forms::Align::Center);
  HClicks2.place(3870, 3360, 615, 255).text("0").color(kCyan).withFont(kText).align(forms::Align::Center);
  HTime1.place(4590, 3120, 615, 255).text("0").color(kCyan).withFont(kText).align(forms::Align::Center);
  HTime2.place(4590, 3360, 615, 255).text("0").color(kCyan).withFont(kText).align(forms::Align::Center);
  ETime2.place(4590, 2760, 615, 255).text("0").color(kTeal).withFont(kText).align(forms::Align::Center);
  ETime1.place(4590, 2520, 615, 255).text("0").color(kTeal).withFont(kText).align(forms::Align::Center);
  EClicks2.place(3870, 2760, 615, 255).text("0").color(kTeal).withFont(kText).align(forms::Align::Center);
  EClicks1.place(3870, 2520, 615, 255).text("0").color(kTeal).withFont(kText).align(forms::Align::Center);
  EName2.place(2070, 2760, 1695, 255).text("...").color(kTeal).withFont(kText);
  EName1.place(2070, 2520, 1695, 255).text("...").color(kTeal).withFont(kText);
  Label8.place(1170, 2760, 480, 195).text("Time:").color(kDarkGreen).withFont(kHeading);
  Label7.place(1050, 2520, 585, 195).text("Clicks:").color(kDarkGreen).withFont(kHeading);
  Label6.place(4710, 2235, 495, 255).text("Time:").color(kGreen).withFont(kHeading);
  Label5.place(3870, 2235, 615, 255).text("Clicks:").color(kGreen).withFont(kHeading);
  Label4.place(2070, 2235, 615, 255).text("Name:").color(kGreen).withFont(kHeading);
  Label3.place(810, 2220, 735, 255).text("Records:").color(kYellow).withFont(kHeading);
  Image3.place(525, 195, 300, 345);
  Label2.place(480, 720, 4455, 1095)
      .text("About")
      .color(kPaleYellow)
      .withFont(kText)
      .align(forms::Align::Center)
      .wrap();
  Image2.place(30, 495, 5385, 3930);

  // The Close label and a close from the desktop take the same path, so closing this window always
  // ends the program.
  Label1.onClick = [this] { Label1_Click(); };
  onCloseRequest = [this] { Label1_Click(); };  // closed from the desktop: Close
  Image1.onMouseMove = [this](int button, int shift, float x, float y) { Image1_MouseMove(button, shift, x, y); };
}

void Form4::Form_Load() {
  ApplyWindowShape(*this);

  const std::string crlf = "\r\n";
  Label2.setCaption(kAboutLines[0] + crlf);
  Label2.setCaption(Label2.caption() + kAboutLines[1] + crlf);
  Label2.setCaption(Label2.caption() + kAboutLines[2] + crlf + crlf);
  Label2.setCaption(Label2.caption() + kAboutLines[3] + crlf);

  // The twelve values in their order, six for each level, from one reading of the file;
  // a time is converted as it comes.
  struct Read {
    const char* section;
    const char* key;
    bool time;
  };
  const char* normal = Levels::kNormal.section;
  const char* hard = Levels::kHard.section;
  // Normal fills indexes 0 to 5 and Hard fills 6 to 11, each in the order TIE1, CLI1, TIE2, CLI2,
  // NAMCL, NAMTI; the Show table below depends on these positions.
  const Read reads[] = {
      {normal, "TIE1", true},   {normal, "CLI1", false},  {normal, "TIE2", true}, {normal, "CLI2", false},
      {normal, "NAMCL", false}, {normal, "NAMTI", false}, {hard, "TIE1", true},   {hard, "CLI1", false},
      {hard, "TIE2", true},     {hard, "CLI2", false},    {hard, "NAMCL", false}, {hard, "NAMTI", false},
  };
  std::vector<Module3::IniKey> keys;
  for (const Read& r : reads) keys.emplace_back(r.section, r.key);
  // ReadIniValues gives one text per key in key order, so texts has twelve entries that line up
  // with reads.
  std::vector<std::string> texts = Module3::ReadIniValues(Module3::RecordsFilePath(runtime().programFolder()), keys);
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (reads[i].time) texts[i] = RecordTimeText(texts[i]);
  // Names and clicks are shown as stored: plain text, never parsed.
  struct Show {
    forms::Label& label;
    int read;
  };
  // Row 1 of each level is the clicks record (NAMCL, CLI1, TIE1) and row 2 is the time record
  // (NAMTI, CLI2, TIE2); for example, HTime1 shows index 6, Hard's TIE1.
  const Show shows[] = {
      {EName1, 4},  {EClicks1, 1}, {ETime1, 0}, {EName2, 5},  {EClicks2, 3}, {ETime2, 2},
      {HName1, 10}, {HClicks1, 7}, {HTime1, 6}, {HName2, 11}, {HClicks2, 9}, {HTime2, 8},
  };
  for (const Show& s : shows) s.label.setCaption(texts[std::size_t(s.read)]);
}

// The music is stopped and closed before the runtime ends with code 0.
void Form4::Label1_Click() {
  forms::Runtime& rt = runtime();
  Music::Stop(rt);
  Music::Close(rt);
  rt.end(0);
}

// Only the button is passed on; DragWindow decides from it whether to move the window.
void Form4::Image1_MouseMove(int button, int /*shift*/, float /*x*/, float /*y*/) { DragWindow(*this, button); }
