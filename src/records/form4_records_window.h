#pragma once
// The records and about window: the About text and the four records of the records
// file; the last window of every run, its Close ends the program.
#include <string>

#include "forms/control.h"
#include "forms/form.h"

class Form4 : public forms::Form {
 public:
  explicit Form4(forms::Runtime& rt);

  void Form_Load() override;
  void Label1_Click();
  void Image1_MouseMove(int button, int shift, float x, float y);

  // Stacking order, topmost first; the panel Image2 lies beneath everything.
  forms::Label Label1{*this, "Label1"};  // Close
  forms::Image Image1{*this, "Image1"};  // title strip, drags the window
  forms::Label Label24{*this, "Label24"};
  forms::Label Label23{*this, "Label23"};
  forms::Label Label22{*this, "Label22"};
  forms::Label Label21{*this, "Label21"};
  forms::Label HName1{*this, "HName1"};
  forms::Label HName2{*this, "HName2"};
  forms::Label HClicks1{*this, "HClicks1"};
  forms::Label HClicks2{*this, "HClicks2"};
  forms::Label HTime1{*this, "HTime1"};
  forms::Label HTime2{*this, "HTime2"};
  forms::Label ETime2{*this, "ETime2"};
  forms::Label ETime1{*this, "ETime1"};
  forms::Label EClicks2{*this, "EClicks2"};
  forms::Label EClicks1{*this, "EClicks1"};
  forms::Label EName2{*this, "EName2"};
  forms::Label EName1{*this, "EName1"};
  forms::Label Label8{*this, "Label8"};
  forms::Label Label7{*this, "Label7"};
  forms::Label Label6{*this, "Label6"};
  forms::Label Label5{*this, "Label5"};
  forms::Label Label4{*this, "Label4"};
  forms::Label Label3{*this, "Label3"};
  forms::Image Image3{*this, "Image3"};
  forms::Label Label2{*this, "Label2"};  // About text
  forms::Image Image2{*this, "Image2"};
};

// Stored seconds as the records window shows them: the lenient parse, rounded half to
// even, as minutes and seconds. Keeps the true value of long games (36000 is "600:00").
std::string RecordTimeText(const std::string& stored);
