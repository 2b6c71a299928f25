#pragma once
// The completion dialog: the result of a solved game and, when it beats a record of its
// level, the name of the new holder. Frameless, fixed in the centre, no taskbar button.
#include "forms/control.h"
#include "forms/form.h"

class Form5 : public forms::Form {
 public:
  explicit Form5(forms::Runtime& rt);

  void Form_Load() override;
  void Label3_Click();

  // Stacking order, topmost first; the panel Image1 lies beneath everything.
  forms::Label Label1{*this, "Label1"};
  forms::Label Label3{*this, "Label3"};  // Close
  forms::Label Label5{*this, "Label5"};
  forms::Label LbCount{*this, "LbCount"};  // the game's time text
  forms::Label Label4{*this, "Label4"};
  forms::Label LbClicks{*this, "LbClicks"};  // the game's click count
  forms::Label Label2{*this, "Label2"};      // name prompt, shown by CheckNewRecord
  forms::TextBox Text1{*this, "Text1"};      // the new holder's name
  forms::Image Image1{*this, "Image1"};
};
