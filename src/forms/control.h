#pragma once
// Controls with the properties and events the windows use. Positions and sizes are
// 32-bit floats in twips (15 twips to a pixel). A setter that changes nothing raises
// nothing; a change marks the control for repainting.
#include <cstdint>
#include <functional>
#include <string>

#include "forms/picture.h"

namespace forms {

class Form;

using Color = std::uint32_t;  // 0x00BBGGRR
constexpr float kTwipsPerPixel = 15.0f;

enum class Kind { Label, Image, Timer, TextBox, Shape, HtmlView };
enum class Align { Left, Right, Center };

struct Font {
  std::string name = "MS Sans Serif";
  float size = 8.25f;
  bool bold = false, italic = false, underline = false;
  bool operator==(const Font&) const = default;
};

// Button state of a mouse event: 1 left, 2 right, 4 middle, combined.
enum MouseButton : int { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };

struct TwipRect {
  float left = 0, top = 0, width = 0, height = 0;
  bool contains(float x, float y) const { return x >= left && y >= top && x < left + width && y < top + height; }
};

class Control {
 public:
  Control(Form& owner, std::string name, Kind kind);
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control() = default;

  Form& form() const { return form_; }
  const std::string& name() const { return name_; }
  Kind kind() const { return kind_; }
  bool visual() const { return kind_ != Kind::Timer; }

  float left() const { return rect_.left; }
  float top() const { return rect_.top; }
  float width() const { return rect_.width; }
  float height() const { return rect_.height; }
  const TwipRect& rect() const { return rect_; }
  void setLeft(float v);
  void setTop(float v);
  void setSize(float width, float height);

  bool visible() const { return visible_; }
  void setVisible(bool v);
  bool enabled() const { return enabled_; }
  void setEnabled(bool v);

  // The custom pointer shown over the control: a cursor picture of the window art by name.
  const std::string& pointer() const { return pointer_; }
  int pointerHotX() const { return hotX_; }
  int pointerHotY() const { return hotY_; }

  std::function<void()> onClick;
  std::function<void(int button, int shift, float x, float y)> onMouseMove;

  // Design-time set-up, used by the window constructors; raises nothing.
  Control& at(float left, float top, float width = 0, float height = 0);
  Control& hidden() {
    visible_ = false;
    return *this;
  }
  Control& disabled() {
    enabled_ = false;
    return *this;
  }
  Control& withPointer(std::string cursor, int hotX, int hotY);

 protected:
  void changed();  // repaint this control's area

 private:
  Form& form_;
  std::string name_;
  Kind kind_;
  TwipRect rect_;
  bool visible_ = true;
  bool enabled_ = true;
  std::string pointer_;
  int hotX_ = 0, hotY_ = 0;
};

class Label : public Control {
 public:
  Label(Form& owner, std::string name) : Control(owner, std::move(name), Kind::Label) {}

  const std::string& caption() const { return caption_; }
  void setCaption(const std::string& text);  // raises onChange only when the text differs
  Color foreColor() const { return foreColor_; }
  void setForeColor(Color c);
  const Font& font() const { return font_; }
  Align alignment() const { return align_; }
  bool transparent() const { return transparent_; }
  Color backColor() const { return backColor_; }
  bool wordWrap() const { return wordWrap_; }

  std::function<void()> onChange;

  Label& place(float left, float top, float width, float height) {
    at(left, top, width, height);
    return *this;
  }
  Label& text(std::string t) {
    caption_ = std::move(t);
    return *this;
  }
  Label& color(Color c) {
    foreColor_ = c;
    return *this;
  }
  Label& withFont(Font f) {
    font_ = std::move(f);
    return *this;
  }
  Label& align(Align a) {
    align_ = a;
    return *this;
  }
  Label& opaque(Color back) {
    transparent_ = false;
    backColor_ = back;
    return *this;
  }
  Label& wrap() {
    wordWrap_ = true;
    return *this;
  }

 private:
  std::string caption_;
  Color foreColor_ = 0x00000000;
  Font font_;
  Align align_ = Align::Left;
  bool transparent_ = true;
  Color backColor_ = 0x00C0C0C0;
  bool wordWrap_ = false;
};

class Image : public Control {
 public:
  Image(Form& owner, std::string name) : Control(owner, std::move(name), Kind::Image) {}

  const Picture& picture() const { return picture_; }
  // Not stretched, the image takes the picture's size; stretched, the picture fills the box.
  void setPicture(Picture p);
  bool stretch() const { return stretch_; }
  bool border() const { return border_; }

  Image& place(float left, float top, float width, float height) {
    at(left, top, width, height);
    return *this;
  }
  Image& stretched() {
    stretch_ = true;
    return *this;
  }
  Image& bordered() {
    border_ = true;
    return *this;
  }
  // A design picture: set once at construction, sizing the box when not stretched.
  Image& withPicture(Picture p);

 private:
  Picture picture_;
  bool stretch_ = false;
  bool border_ = false;
};

class Timer : public Control {
 public:
  Timer(Form& owner, std::string name);
  ~Timer() override;

  int interval() const { return interval_; }
  // 0 stops the timer; any other value starts the countdown afresh.
  void setInterval(int ms);

  std::function<void()> onTimer;

  Timer& every(int ms) {
    interval_ = ms;
    return *this;
  }  // design value, armed at load

  // For a timer whose handler only copies the time of day somewhere: its ticks within one
  // wall-clock second see nothing new, so after the first tick of a countdown the runtime
  // runs it once a second, just as the second changes, and such timers share a wake-up.
  Timer& alignedToSecond() {
    alignToSecond_ = true;
    return *this;
  }
  bool alignsToSecond() const { return alignToSecond_; }

  // Used by the runtime's timer queue.
  std::int64_t deadline() const { return deadline_; }
  std::uint64_t sequence() const { return sequence_; }
  bool armed() const { return armed_; }
  void arm(std::int64_t deadline) {
    deadline_ = deadline;
    armed_ = true;
  }
  void disarm() { armed_ = false; }

 private:
  int interval_ = 0;
  bool alignToSecond_ = false;
  bool armed_ = false;
  std::int64_t deadline_ = 0;
  std::uint64_t sequence_;
};

class TextBox : public Control {
 public:
  TextBox(Form& owner, std::string name) : Control(owner, std::move(name), Kind::TextBox) {}

  const std::string& text() const { return text_; }
  // One line of plain text (see plainLine: line breaks and control characters become
  // blanks, direction overrides are dropped), cut to MaxLength characters (code points).
  void setText(const std::string& t);
  int maxLength() const { return maxLength_; }
  Color foreColor() const { return foreColor_; }
  Color backColor() const { return backColor_; }
  const Font& font() const { return font_; }
  void setFocus();

  TextBox& place(float left, float top, float width, float height) {
    at(left, top, width, height);
    return *this;
  }
  TextBox& limit(int n) {
    maxLength_ = n;
    return *this;
  }
  TextBox& colors(Color fore, Color back) {
    foreColor_ = fore;
    backColor_ = back;
    return *this;
  }
  TextBox& withFont(Font f) {
    font_ = std::move(f);
    return *this;
  }

 private:
  std::string text_;
  int maxLength_ = 0;  // 0: no limit
  Color foreColor_ = 0x00000000, backColor_ = 0x00FFFFFF;
  Font font_;
};

class Shape : public Control {
 public:
  Shape(Form& owner, std::string name) : Control(owner, std::move(name), Kind::Shape) {}
  Color borderColor() const { return borderColor_; }
  Shape& place(float left, float top, float width, float height) {
    at(left, top, width, height);
    return *this;
  }
  Shape& outline(Color c) {
    borderColor_ = c;
    return *this;
  }

 private:
  Color borderColor_ = 0;
};

// An embedded HTML view with one operation.
class HtmlView : public Control {
 public:
  HtmlView(Form& owner, std::string name) : Control(owner, std::move(name), Kind::HtmlView) {}
  void navigate(const std::string& location);
  const std::string& location() const { return location_; }
  HtmlView& place(float left, float top, float width, float height) {
    at(left, top, width, height);
    return *this;
  }

 private:
  std::string location_;
};

// UTF-8 aware count and cut, used by text limits.

}  // namespace forms
