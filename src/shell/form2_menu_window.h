#pragma once
// The menu window: the start-up window and the window a game goes back to. The player
// steps through the 24 pictures with a preview, and starts a game, reads the help or
// leaves through the records window. The intro tune plays while it is up.
#include <string>
#include <vector>

#include "forms/form.h"
#include "forms/runtime.h"

namespace Levels {
struct Level;
}

class Form2 : public forms::Form {
 public:
  explicit Form2(forms::Runtime& rt);

  void Form_Load() override;

  // The pictures the menu shows as it opens (its art, the program's icons, the first
  // preview), so that they can be decoded while the toolkit starts.
  static std::vector<std::string> PicturesShownFirst(const forms::Services& services);

  void Image5_Click();  // previous picture
  void Image6_Click();  // next picture
  void Image2_Click();  // Play
  void Image4_Click();  // Help
  void Image7_Click();  // Exit
  void Image2_MouseMove(int button, int shift, float x, float y);
  void Image4_MouseMove(int button, int shift, float x, float y);
  void Image7_MouseMove(int button, int shift, float x, float y);
  void Image1_MouseMove(int button, int shift, float x, float y);
  void Image3_MouseMove(int button, int shift, float x, float y);
  void TmHour_Timer();
  void LbHour_Change();
  void LbRepMus_Change();

  // Controls in stacking order, topmost first.
  forms::Timer TmHour{*this, "TmHour"};
  forms::Label LbHour{*this, "LbHour"};
  forms::Label LbRepMus{*this, "LbRepMus"};
  forms::Shape Shape1{*this, "Shape1"};
  forms::Image Image3{*this, "Image3"};
  forms::Label Label3{*this, "Label3"};
  forms::Label LbExit{*this, "LbExit"};
  forms::Label LbHelp{*this, "LbHelp"};
  forms::Image Image2{*this, "Image2"};
  forms::Label LbPlay{*this, "LbPlay"};
  forms::Image ImgHorizontal{*this, "ImgHorizontal"};
  forms::Image ImgVertical{*this, "ImgVertical"};
  forms::Label LbCual{*this, "LbCual"};
  forms::Image Image4{*this, "Image4"};
  forms::Image Image7{*this, "Image7"};
  forms::Image Image6{*this, "Image6"};
  forms::Image Image5{*this, "Image5"};
  forms::Label LbDificultad{*this, "LbDificultad"};
  forms::Label Label6{*this, "Label6"};
  forms::Image Image8{*this, "Image8"};
  forms::Image Image1{*this, "Image1"};

  static constexpr forms::Color kYellow = 0x0000FFFF;
  static constexpr forms::Color kCyan = 0x00FFFF00;
  static constexpr forms::Color kGreen = 0x0000FF00;
  static constexpr forms::Color kRed = 0x000000FF;
  static constexpr forms::Color kGrey = 0x00C0C0C0;

 private:
  // The two arrows are one procedure: the step and where it wraps to.
  void StepPicture(int step, int wrapAt, const char* wrapCaption);
  // Hover: which of the three button captions is red (none over the panel).
  enum class Hover { Play, Help, Exit, Panel };
  void SetHover(Hover over);
  // Loads a preview file into an image; a file that cannot be read is reported by name
  // and leaves the image as it was.
  void LoadPreview(forms::Image& image, const Levels::Level& level);
};
