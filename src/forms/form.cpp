/*
 * Window members that report to the runtime: construction and destruction keep a global live-form
 * count, and setters tell the host of a change only while the form is loaded (enabled, outline) or
 * shown (repaints, system moves). Name lookup and hit testing scan controls in declaration order,
 * so the first match wins.
 */
#include "forms/form.h"

#include "forms/runtime.h"

namespace forms {

int g_liveForms = 0;

Form::Form(Runtime& runtime, std::string className) : runtime_(runtime), className_(std::move(className)) {
  ++g_liveForms;
}

Form::~Form() { --g_liveForms; }

void Form::setPicture(Picture p) {
  picture_ = std::move(p);
  invalidate({0, 0, width_, height_});
}

void Form::setEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  if (loaded_) runtime_.host().enabledChanged(*this);
}

void Form::setOutline(std::optional<Outline> o) {
  outline_ = std::move(o);
  // Bumped on every set, even to an equal outline, so comparing generations shows each change.
  ++outlineGeneration_;
  if (loaded_) runtime_.host().outlineChanged(*this);
}

void Form::Show() { runtime_.show(*this); }
void Form::ShowModal() { runtime_.showModal(*this); }
void Form::Unload() { runtime_.unload(*this); }
void Form::beginSystemMove() {
  if (loaded_ && shown_) runtime_.host().beginSystemMove(*this);
}

Control* Form::control(const std::string& name) const {
  for (Control* c : controls_)
    if (c->name() == name) return c;
  return nullptr;
}

Control* Form::hitTest(float x, float y) const {
  // A shape is drawn only: the mouse goes through it to what lies beneath.
  for (Control* c : controls_)
    if (c->visual() && c->kind() != Kind::Shape && c->visible() && c->rect().contains(x, y)) return c;
  return nullptr;
}

void Form::invalidate(const TwipRect& r) {
  if (shown_) runtime_.host().invalidate(*this, r);
}

}  // namespace forms
