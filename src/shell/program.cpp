#include "shell/program.h"

namespace {
// Stands in for the menu window until it exists.
class StartWindow : public forms::Form {
 public:
  explicit StartWindow(forms::Runtime& rt) : forms::Form(rt, "Form2") {
    setCaption("Tessaly Puzzle");
    setClientSize(5265, 4125);
    showInTaskbar = true;
    Quit.place(600, 600, 1500, 400).text("Quit").color(0x00FFFF00);
    Quit.onClick = [this] { runtime().end(0); };
  }
  forms::Label Quit{*this, "Quit"};
};
}  // namespace

void StartProgram(forms::Runtime& rt) { rt.get<StartWindow>().Show(); }
