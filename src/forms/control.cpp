/*
 * Implements the controls' setters: a real change repaints through the owning form, and an
 * unchanged value does nothing. Timers work through the form's runtime. They are registered at
 * construction, armed or disarmed by setInterval, and unregistered at destruction.
 */
#include "forms/control.h"

#include "forms/form.h"
#include "forms/runtime.h"
#include "forms/text.h"

namespace forms {

Control::Control(Form& owner, std::string name, Kind kind) : form_(owner), name_(std::move(name)), kind_(kind) {
  owner.add(this);
}

void Control::changed() {
  if (visual()) form_.invalidate(rect_);
}

void Control::setLeft(float v) {
  if (v == rect_.left) return;
  // Invalidating before and after the move repaints both the old area and the new one. setTop and
  // setSize do the same.
  changed();
  rect_.left = v;
  changed();
}

void Control::setTop(float v) {
  if (v == rect_.top) return;
  changed();
  rect_.top = v;
  changed();
}

void Control::setSize(float w, float h) {
  if (w == rect_.width && h == rect_.height) return;
  changed();
  rect_.width = w;
  rect_.height = h;
  changed();
}

void Control::setVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  form_.invalidate(rect_);
}

void Control::setEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  // A change of enabled invalidates only text boxes and HTML views.
  if (kind_ == Kind::TextBox || kind_ == Kind::HtmlView) form_.invalidate(rect_);
}

Control& Control::at(float left, float top, float width, float height) {
  rect_ = {left, top, width, height};
  return *this;
}

Control& Control::withPointer(std::string cursor, int hotX, int hotY) {
  pointer_ = std::move(cursor);
  hotX_ = hotX;
  hotY_ = hotY;
  return *this;
}

void Label::setCaption(const std::string& text) {
  if (text == caption_) return;
  caption_ = text;
  if (visible()) changed();
  // onChange is raised whether or not the label is visible; only the repaint depends on
  // visibility.
  if (onChange) onChange();
}

void Label::setForeColor(Color c) {
  if (c == foreColor_) return;
  foreColor_ = c;
  if (visible()) changed();
}

void Image::setPicture(Picture p) {
  if (p == picture_) return;
  picture_ = std::move(p);
  // Unstretched, a 40x30 pixel picture sizes the image to 600x450 twips through setSize, which
  // repaints on its own. A null picture leaves the size alone.
  if (!stretch_ && picture_) setSize(picture_->width * kTwipsPerPixel, picture_->height * kTwipsPerPixel);
  if (visible()) changed();
}

Image& Image::withPicture(Picture p) {
  picture_ = std::move(p);
  if (!stretch_ && picture_) at(left(), top(), picture_->width * kTwipsPerPixel, picture_->height * kTwipsPerPixel);
  return *this;
}

Timer::Timer(Form& owner, std::string name)
    : Control(owner, std::move(name), Kind::Timer), sequence_(owner.runtime().nextTimerSequence()) {
  owner.runtime().registerTimer(*this);
}

Timer::~Timer() { form().runtime().unregisterTimer(*this); }

void Timer::setInterval(int ms) {
  // Negative intervals become 0. The timer is armed only while its form is loaded and its interval
  // is nonzero; otherwise it is disarmed.
  interval_ = ms < 0 ? 0 : ms;
  Runtime& rt = form().runtime();
  if (interval_ == 0 || !form().loaded())
    rt.disarmTimer(*this);
  else
    rt.armTimer(*this);
}

void TextBox::setText(const std::string& t) {
  // One line of plain text, cut after what is dropped from it.
  std::string line = plainLine(t);
  std::string cut = maxLength_ > 0 ? std::string(utf8Left(line, std::size_t(maxLength_))) : line;
  if (cut == text_) return;
  text_ = std::move(cut);
  changed();
}

void TextBox::setFocus() { form().runtime().host().focus(*this); }

void HtmlView::navigate(const std::string& location) {
  location_ = location;
  form().runtime().host().navigate(*this);
}

}  // namespace forms
