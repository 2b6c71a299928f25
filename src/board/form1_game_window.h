#pragma once
// The game window: both boards (tiles, blanks, previews), the shuffle timers, the
// clock and click display, the Restart/Stop/Back buttons with their hints, and the
// rotating banner with its links. The board is the positions of the tile images.
//
// Where its code lives (each subsystem keeps its own handlers):
//   shell/form1_game_window.cpp     constructor (design state), Form_Load, clocks, hints,
//                                   Restart, Stop, Back, drag strip
//   board/form1_tile_clicks.cpp     the 25 tile click handlers (one body)
//   shuffle/form1_shuffle_driver.cpp Timer2, Timer1, DrawRandomNumber
//   shell/form1_banner_links.cpp    banner timer, banner and link clicks
//   shell/window_navigation.cpp     where the game goes next (the exits below)
#include <cstdint>
#include <functional>

#include "forms/control.h"
#include "forms/form.h"
#include "forms/runtime.h"
#include "platform/picture_clip.h"

class Form1 : public forms::Form {
 public:
  explicit Form1(forms::Runtime& rt);

  void Form_Load() override;  // shell/form1_game_window.cpp, beside the constructor

  // board/form1_tile_clicks.cpp: one body, one row of the tile table each.
  void TileClick(int row);
  void ImE1_Click() { TileClick(0); }
  void ImE2_Click() { TileClick(1); }
  void ImE3_Click() { TileClick(2); }
  void ImE4_Click() { TileClick(3); }
  void ImE5_Click() { TileClick(4); }
  void ImE6_Click() { TileClick(5); }
  void ImE7_Click() { TileClick(6); }
  void ImE8_Click() { TileClick(7); }
  void ImE9_Click() { TileClick(8); }
  void ImE10_Click() { TileClick(9); }
  void ImE11_Click() { TileClick(10); }
  void ImG1_Click() { TileClick(11); }
  void ImG2_Click() { TileClick(12); }
  void ImG3_Click() { TileClick(13); }
  void ImG4_Click() { TileClick(14); }
  void ImG5_Click() { TileClick(15); }
  void ImG6_Click() { TileClick(16); }
  void ImG7_Click() { TileClick(17); }
  void ImG8_Click() { TileClick(18); }
  void ImG9_Click() { TileClick(19); }
  void ImG10_Click() { TileClick(20); }
  void ImG11_Click() { TileClick(21); }
  void ImG12_Click() { TileClick(22); }
  void ImG13_Click() { TileClick(23); }
  void ImG14_Click() { TileClick(24); }

  // shuffle/form1_shuffle_driver.cpp
  void Timer2_Timer();
  void Timer1_Timer();

  // shell/form1_game_window.cpp: clocks, hints, buttons, drag strip.
  void TimSmus_Timer();
  void LbSMus_Change();
  void TmHour_Timer();
  void LbHour_Change();
  void LbRepMus_Change();
  void Image1_MouseMove(int button, int shift, float x, float y);
  void Image2_MouseMove(int button, int shift, float x, float y);
  void Image3_MouseMove(int button, int shift, float x, float y);
  void Image4_MouseMove(int button, int shift, float x, float y);
  void Image5_MouseMove(int button, int shift, float x, float y);
  void Image2_Click();  // Restart
  void Image3_Click();  // Stop
  void Image4_Click();  // Back; also the last step of a solved game

  // shell/form1_banner_links.cpp
  void TmrBanner_Timer();
  void ImgBanner_Click();
  void ImgBanner_MouseMove(int button, int shift, float x, float y);
  void LbTYLink_Click();

  // Ticks of the current shuffle run, 0 to 15; a new window object starts at 0.
  std::int16_t ShuffleTickCount = 0;
  // Banner ticks, 0 to 40; a new window object starts at 0.
  std::int16_t BannerTickCount = 0;

  // Where the game goes next, in the windows of other subsystems: the constructor
  // connects shell/window_navigation.cpp; tests replace them.
  // The solved game: copy time and clicks into the completion dialog, check the
  // records, show the dialog modally (returns when it has closed).
  std::function<void(Form1&)> handOverSolvedGame;
  std::function<void(forms::Runtime&)> showMenuWindow;     // modeless, after Back
  std::function<void(forms::Runtime&)> showRecordsWindow;  // modal, after Stop with OK

  // Timers (not hit-tested).
  forms::Timer TimSmus{*this, "TimSmus"};
  forms::Timer TmHour{*this, "TmHour"};
  forms::Timer TmrBanner{*this, "TmrBanner"};
  forms::Timer Timer2{*this, "Timer2"};
  forms::Timer Timer1{*this, "Timer1"};

  // Controls in stacking order, topmost first.
  forms::Image Image5{*this, "Image5"};  // title strip, drags the window
  forms::Label LbSMus{*this, "LbSMus"};
  forms::Label LbSecs{*this, "LbSecs"};
  forms::Label LbRepMus{*this, "LbRepMus"};
  forms::Label LbHour{*this, "LbHour"};
  forms::Label LbDisorder{*this, "LbDisorder"};
  forms::Image ImEPrev{*this, "ImEPrev"};
  forms::Label Label4{*this, "Label4"};
  forms::Label LbClicks{*this, "LbClicks"};
  forms::Label Label2{*this, "Label2"};
  forms::Label LbCount{*this, "LbCount"};
  forms::Label Label1{*this, "Label1"};  // status line
  forms::Image ImGNo{*this, "ImGNo"};
  forms::Image ImG12{*this, "ImG12"};
  forms::Image ImG9{*this, "ImG9"};
  forms::Image ImG6{*this, "ImG6"};
  forms::Image ImG3{*this, "ImG3"};
  forms::Image ImG14{*this, "ImG14"};
  forms::Image ImG11{*this, "ImG11"};
  forms::Image ImG8{*this, "ImG8"};
  forms::Image ImG5{*this, "ImG5"};
  forms::Image ImG2{*this, "ImG2"};
  forms::Image ImG13{*this, "ImG13"};
  forms::Image ImG10{*this, "ImG10"};
  forms::Image ImG7{*this, "ImG7"};
  forms::Image ImG4{*this, "ImG4"};
  forms::Image ImENo{*this, "ImENo"};
  forms::Image ImE11{*this, "ImE11"};
  forms::Image ImE10{*this, "ImE10"};
  forms::Image ImE9{*this, "ImE9"};
  forms::Image ImE8{*this, "ImE8"};
  forms::Image ImE7{*this, "ImE7"};
  forms::Image ImE6{*this, "ImE6"};
  forms::Image ImE5{*this, "ImE5"};
  forms::Image ImE4{*this, "ImE4"};
  forms::Image ImE3{*this, "ImE3"};
  forms::Image ImE2{*this, "ImE2"};
  forms::Image ImE1{*this, "ImE1"};
  forms::Image ImGPrev{*this, "ImGPrev"};
  forms::Image ImG1{*this, "ImG1"};
  forms::Image Image4{*this, "Image4"};  // Back
  forms::Image Image3{*this, "Image3"};  // Stop
  forms::Image Image2{*this, "Image2"};  // Restart
  forms::Image Image6{*this, "Image6"};
  forms::Image ImgBanner{*this, "ImgBanner"};
  forms::Image Ind1{*this, "Ind1"};
  forms::Image Ind2{*this, "Ind2"};
  forms::Image Ind3{*this, "Ind3"};
  forms::Image Ind4{*this, "Ind4"};
  forms::Label LbTYLink{*this, "LbTYLink"};
  forms::Image Image1{*this, "Image1"};  // play-area background, beneath everything

  // Cuts the Big picture into the board's cells; never shown.
  platform::PictureClip PictureClip1;

 private:
  std::int16_t DrawRandomNumber(std::int16_t a, std::int16_t b);
};
