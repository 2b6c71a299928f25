#pragma once
// A window: its controls in stacking order (the first declared lies on top), its
// background picture and outline, and its place in the load/unload lifecycle.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "forms/control.h"
#include "forms/geometry.h"

namespace forms {

class Runtime;

class Form {
 public:
  Form(Runtime& runtime, std::string className);
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;
  virtual ~Form();

  Runtime& runtime() const { return runtime_; }
  const std::string& className() const { return className_; }

  // Runs once, right after the window's controls take their design state.
  virtual void Form_Load() {}

  const std::string& caption() const { return caption_; }
  void setCaption(std::string c) { caption_ = std::move(c); }
  const Picture& picture() const { return picture_; }
  void setPicture(Picture p);
  float width() const { return width_; }  // client area, twips
  float height() const { return height_; }
  void setClientSize(float widthTwips, float heightTwips) {
    width_ = widthTwips;
    height_ = heightTwips;
  }

  bool enabled() const { return enabled_; }
  void setEnabled(bool v);

  // How the window sits on the desktop.
  bool showInTaskbar = false;
  bool centered = true;
  float screenLeft = -1, screenTop = -1;  // where an uncentred window first shows, twips
  std::vector<Picture> icons;             // the window icon in its sizes; empty: none
  // Panels of the window's art, in pixels: a caption that starts on one keeps inside it,
  // with a margin; any other caption keeps inside the window.
  std::vector<PixelRect> panels;
  // The window's own way out, taken when the desktop asks to close it (a window manager's
  // close, Alt+F4); without one such a request is refused.
  std::function<void()> onCloseRequest;

  // The window's outline: nothing means its whole rectangle.
  const std::optional<Outline>& outline() const { return outline_; }
  void setOutline(std::optional<Outline> o);
  int outlineGeneration() const { return outlineGeneration_; }

  // Lifecycle, as seen from the window.
  bool loaded() const { return loaded_; }
  bool shown() const { return shown_; }
  bool modal() const { return modal_; }
  void Show();       // modeless, no owner
  void ShowModal();  // returns when the window is hidden or unloaded
  void Unload();

  // Hands a press on a drag strip over to the window system's move.
  void beginSystemMove();

  const std::vector<Control*>& controls() const { return controls_; }
  Control* control(const std::string& name) const;
  // The topmost visible control at a point in twips, or nothing.
  Control* hitTest(float x, float y) const;

  // Used by controls and the runtime.
  void add(Control* c) { controls_.push_back(c); }
  void invalidate(const TwipRect& r);
  void setLoaded(bool v) { loaded_ = v; }
  void setShown(bool shown, bool modal) {
    shown_ = shown;
    modal_ = modal;
  }

 private:
  Runtime& runtime_;
  std::string className_;
  std::string caption_;
  Picture picture_;
  float width_ = 0, height_ = 0;
  bool enabled_ = true;
  std::optional<Outline> outline_;
  int outlineGeneration_ = 0;
  bool loaded_ = false, shown_ = false, modal_ = false;
  std::vector<Control*> controls_;
};

}  // namespace forms
