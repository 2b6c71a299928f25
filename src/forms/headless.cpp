/*
 * Scripted host and test harness: each modal window and each question takes the next scripted step
 * or answer in order, and an empty script throws. The harness clicks at control centres and moves
 * a virtual clock, firing due timers on the way.
 */
#include "forms/headless.h"

namespace forms {

void HeadlessHost::runModal(Form& f) {
  modals.push_back(f.className());
  if (modalSteps.empty())
    throw std::logic_error("modal window " + f.className() + " shown with no step scripted for it");
  // Taken off the queue before it runs, so a step that opens another modal window gets the next
  // step, not its own.
  auto step = std::move(modalSteps.front());
  modalSteps.pop_front();
  step(f);
  // A step that leaves the window open would block the program forever.
  if (f.loaded() && f.shown()) throw std::logic_error("modal window " + f.className() + " left open by its step");
}

MsgBoxResult HeadlessHost::askOkCancel(const std::string& text, const std::string& title, Form* owner) {
  questions.push_back({text, title, owner ? owner->className() : std::string()});
  if (whileAsking) whileAsking();
  if (answers.empty()) throw std::logic_error("question asked with no answer scripted: " + text);
  MsgBoxResult r = answers.front();
  answers.pop_front();
  return r;
}

void HeadlessHost::showMessage(const std::string& text, const std::string&, Form* owner) {
  messages.push_back(text);
  messageOwners.push_back(owner ? owner->className() : std::string());
}

void HeadlessHost::formUnloaded(Form& f) {
  // Keeps focused from pointing into an unloaded form.
  if (focused && &focused->form() == &f) focused = nullptr;
}

Harness::Harness(Services services) : rt_(std::make_unique<Runtime>(clock_, host_, std::move(services))) {}

void Harness::clickAt(Form& f, float x, float y) {
  rt_->mouseDown(f, x, y, kLeftButton);
  rt_->mouseUp(f, x, y, kLeftButton);
}

void Harness::click(Control& c) { clickAt(c.form(), c.left() + c.width() / 2, c.top() + c.height() / 2); }

void Harness::moveAt(Form& f, float x, float y, int buttonState) { rt_->mouseMove(f, x, y, buttonState); }

void Harness::move(Control& c, int buttonState) {
  moveAt(c.form(), c.left() + c.width() / 2, c.top() + c.height() / 2, buttonState);
}

void Harness::type(TextBox& box, const std::string& text) { box.setText(text); }

void Harness::advance(std::int64_t ms) {
  const std::int64_t target = clock_.nowMs() + ms;
  for (;;) {
    // Example: now 1000, advance(50), one 16 ms timer due at 1016. It runs at 1016, 1032 and 1048;
    // the next deadline, 1064, passes the target of 1050, so the loop stops and the clock ends at
    // 1050.
    std::int64_t d = rt_->nextDeadline();
    if (d < 0 || d > target) break;
    if (d > clock_.nowMs()) clock_.set(d);
    rt_->runDueTimers();
  }
  clock_.set(target);
}

}  // namespace forms
