#pragma once
// The help window: the help page in an embedded HTML view, shown modally from the menu
// and loaded anew each time.
#include "forms/form.h"
#include "forms/runtime.h"

class Form3 : public forms::Form {
 public:
  explicit Form3(forms::Runtime& rt);

  void Form_Load() override;

  void Label1_Click();
  void Image1_MouseMove(int button, int shift, float x, float y);
  void Image2_MouseMove(int button, int shift, float x, float y);

  // Controls in stacking order, topmost first; the HTML view lies above everything.
  forms::HtmlView WebBrowser1{*this, "WebBrowser1"};
  forms::Image Image1{*this, "Image1"};
  forms::Label Label1{*this, "Label1"};
  forms::Image Image3{*this, "Image3"};
  forms::Image Image2{*this, "Image2"};
};
