#pragma once
// A host without a screen, for tests: virtual time, scripted answers to questions and
// scripted actions for modal windows, and input by control name or by point.
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/runtime.h"

namespace forms {

class HeadlessHost : public Host {
 public:
  void runModal(Form& f) override;
  MsgBoxResult askOkCancel(const std::string& text, const std::string& title, Form* owner) override;
  void showMessage(const std::string& text, const std::string& title, Form* owner) override;
  void beginSystemMove(Form& f) override { moves.push_back(f.className()); }
  void navigate(HtmlView& v) override { navigations.push_back(v.location()); }
  void focus(TextBox& t) override { focused = &t; }
  void formUnloaded(Form& f) override;
  void invalidate(Form& f, const TwipRect& r) override {
    if (onInvalidate) onInvalidate(f, r);
  }
  void quit(int code) override { quitCode = code; }

  // What the program asked and said.
  struct Question {
    std::string text, title;
    std::string owner;  // the asking window's class name, or empty
  };
  std::vector<Question> questions;
  std::vector<std::string> messages;
  std::vector<std::string> messageOwners;  // beside messages
  std::vector<std::string> moves;          // windows whose system move was started
  std::vector<std::string> navigations;    // locations given to HTML views
  std::vector<std::string> modals;         // windows shown modally, in order
  TextBox* focused = nullptr;
  int quitCode = -1;

  std::deque<MsgBoxResult> answers;                   // for askOkCancel, in order
  std::deque<std::function<void(Form&)>> modalSteps;  // one per modal window, in order

  // To look inside a handler at work: every repaint asked for, and the moment a question
  // is open, where time may pass as it does behind a real message box.
  std::function<void(Form&, const TwipRect&)> onInvalidate;
  std::function<void()> whileAsking;
};

class Harness {
 public:
  explicit Harness(Services services = {});

  Runtime& rt() { return *rt_; }
  VirtualClock& clock() { return clock_; }
  HeadlessHost& host() { return host_; }

  template <class F>
  F& load() {
    Runtime::Dispatch guard(*rt_);
    return rt_->get<F>();
  }

  // Input: a click is a press and a release of the left button.
  void clickAt(Form& f, float x, float y);
  void click(Control& c);  // at the centre of the control's box
  void moveAt(Form& f, float x, float y, int buttonState = 0);
  // A close request from the desktop (a window manager's close, Alt+F4).
  void requestClose(Form& f) { rt_->requestClose(f); }
  void move(Control& c, int buttonState = 0);
  void type(TextBox& box, const std::string& text);

  void answer(MsgBoxResult r) { host_.answers.push_back(r); }
  void whenModal(std::function<void(Form&)> step) { host_.modalSteps.push_back(std::move(step)); }

  // Moves virtual time on, firing every timer that falls due on the way, in order.
  void advance(std::int64_t ms);

 private:
  VirtualClock clock_;
  HeadlessHost host_;
  std::unique_ptr<Runtime> rt_;
};

}  // namespace forms
