/*
 * Shows the help window at a fixed screen position rather than centred. Each load applies the
 * window shape and points the HTML view at data\html\help.html under the program folder. The Close
 * label and a close from the desktop both unload the window, and the top strip and the panel image
 * drag it.
 */
#include "shell/form3_help_window.h"

#include "chrome/close_label.h"
#include "chrome/window_skin.h"

Form3::Form3(forms::Runtime& rt) : forms::Form(rt, "Form3") {
  setCaption("");
  setClientSize(7005, 5040);
  showInTaskbar = false;
  centered = false;  // near the top left of the screen
  screenLeft = screenTop = 375;

  WebBrowser1.place(480, 720, 6015, 3495);
  Image1.place(-15, 0, 5490, 330);
  Label1.place(3000, 4320, 1335, 615);
  CloseLabelLook(Label1);
  Image3.place(525, 225, 300, 345);
  Image2.place(75, 540, 6915, 4500);

  Label1.onClick = [this] { Label1_Click(); };
  onCloseRequest = [this] { Label1_Click(); };  // closed from the desktop: Close
  Image1.onMouseMove = [this](int b, int s, float x, float y) { Image1_MouseMove(b, s, x, y); };
  Image2.onMouseMove = [this](int b, int s, float x, float y) { Image2_MouseMove(b, s, x, y); };
}

void Form3::Form_Load() {
  ApplyWindowShape(*this);
  WebBrowser1.navigate(runtime().programFolder() + "\\" + "data\\html\\help.html");
}

void Form3::Label1_Click() { Unload(); }
void Form3::Image1_MouseMove(int button, int, float, float) { DragWindow(*this, button); }
void Form3::Image2_MouseMove(int button, int, float, float) { DragWindow(*this, button); }
