#include "forms/runtime.h"

#include <algorithm>
#include <cstdio>

namespace forms {

extern int g_liveForms;
int Runtime::liveForms() { return g_liveForms; }

Runtime::Runtime(Clock& clock, Host& host, Services services)
    : clock_(clock), host_(host), services_(std::move(services)) {
  random_.mix(std::uint64_t(clock_.nowMs()));
}

Runtime::~Runtime() {
  // Forms own timers that unregister themselves from this runtime.
  graveyard_.clear();
  forms_.clear();
}

Runtime::Dispatch::~Dispatch() {
  if (--rt_.depth_ == 0) rt_.graveyard_.clear();
}

std::vector<Form*> Runtime::loadedForms() const {
  std::vector<Form*> out;
  for (auto& [type, form] : forms_) out.push_back(form.get());
  return out;
}

void Runtime::applyArt(Form& f) {
  if (!services_.art) return;
  const std::string base = services_.artFolder + f.className();
  if (!f.picture()) {
    if (auto p = services_.art->load(base + ".png")) f.setPicture(p.picture);
  }
  for (Control* c : f.controls()) {
    if (c->kind() != Kind::Image) continue;
    auto* img = static_cast<Image*>(c);
    if (img->picture()) continue;
    if (auto p = services_.art->load(base + "_" + c->name() + ".png")) img->withPicture(p.picture);
  }
  if (f.showInTaskbar && f.icons.empty()) {
    for (const char* size : {"48", "32", "16"})
      if (auto p = services_.art->load(services_.artFolder + "icon_" + size + ".png")) f.icons.push_back(p.picture);
  }
}

void Runtime::load(Form& f) {
  Dispatch guard(*this);
  applyArt(f);
  f.setLoaded(true);
  Acting acting(*this, f);
  for (Control* c : f.controls())
    if (c->kind() == Kind::Timer) {
      auto* t = static_cast<Timer*>(c);
      if (t->interval() > 0) armTimer(*t);
    }
  f.Form_Load();
}

void Runtime::show(Form& f) {
  if (!f.loaded() || f.shown()) return;
  f.setShown(true, false);
  host_.formShown(f);
}

void Runtime::showModal(Form& f) {
  if (!f.loaded()) return;
  Dispatch guard(*this);
  f.setShown(true, true);
  modalStack_.push_back(&f);
  host_.formShown(f);
  host_.runModal(f);
  std::erase(modalStack_, &f);
  if (f.loaded() && f.shown()) {  // the host gave up on the window: hide it
    f.setShown(false, false);
    host_.formHidden(f);
  }
}

void Runtime::unload(Form& f) {
  if (!f.loaded()) return;
  f.setLoaded(false);
  for (Control* c : f.controls())
    if (c->kind() == Kind::Timer) static_cast<Timer*>(c)->disarm();
  f.setShown(false, false);
  std::erase(modalStack_, &f);
  if (pressed_ && &pressed_->form() == &f) pressed_ = nullptr;
  host_.formUnloaded(f);
  for (auto it = forms_.begin(); it != forms_.end(); ++it) {
    if (it->second.get() == &f) {
      graveyard_.push_back(std::move(it->second));
      forms_.erase(it);
      break;
    }
  }
  if (depth_ == 0) graveyard_.clear();
}

void Runtime::end(int code) {
  Dispatch guard(*this);
  ended_ = true;
  while (!forms_.empty()) unload(*forms_.begin()->second);
  host_.quit(code);
}

MsgBoxResult Runtime::askOkCancel(const std::string& text, const std::string& title) {
  Dispatch guard(*this);
  return host_.askOkCancel(text, title, actingForm());
}

void Runtime::showMessage(const std::string& text, const std::string& title) {
  Dispatch guard(*this);
  host_.showMessage(text, title.empty() ? services_.messageTitle : title, actingForm());
}

LoadedPicture Runtime::loadPicture(const std::string& path) {
  if (!services_.pictures) return {nullptr, "No picture loader for " + path};
  return services_.pictures->load(path);
}

long Runtime::mciSendString(const std::string& command) {
  return services_.mci ? services_.mci->sendString(command) : 0;
}

void Runtime::openUrl(const std::string& url) {
  if (services_.opener) services_.opener->open(url);
}

void Runtime::randomize() { random_.mix(std::uint64_t(clock_.nowMs()) ^ (std::uint64_t(clock_.nowMs()) << 32)); }

Form* Runtime::actingForm() const {
  for (auto it = acting_.rbegin(); it != acting_.rend(); ++it)
    if ((*it)->loaded() && (*it)->shown()) return *it;
  return nullptr;
}

void Runtime::requestClose(Form& f) {
  if (!acceptsInput(f) || !f.onCloseRequest) return;
  Dispatch guard(*this);
  Acting acting(*this, f);
  auto handler = f.onCloseRequest;  // the handler may unload the window
  handler();
}

bool Runtime::acceptsInput(const Form& f) const {
  if (!f.loaded() || !f.shown() || !f.enabled() || ended_) return false;
  return modalStack_.empty() || modalStack_.back() == &f;
}

void Runtime::mouseDown(Form& f, float x, float y, int button, int) {
  if (!acceptsInput(f)) return;
  Control* c = f.hitTest(x, y);
  pressed_ = (c && c->enabled()) ? c : nullptr;
  (void)button;
}

void Runtime::mouseMove(Form& f, float x, float y, int buttonState, int shift) {
  if (!acceptsInput(f)) return;
  Dispatch guard(*this);
  // While a button is held the pressed control keeps the mouse, as a drag strip needs.
  Control* c = (buttonState != 0 && pressed_ && &pressed_->form() == &f) ? pressed_ : f.hitTest(x, y);
  if (!c || !c->enabled() || !c->onMouseMove) return;
  Acting acting(*this, f);
  auto handler = c->onMouseMove;  // the handler may unload the window
  handler(buttonState, shift, x - c->left(), y - c->top());
}

void Runtime::mouseUp(Form& f, float x, float y, int button, int) {
  Control* c = pressed_;
  pressed_ = nullptr;
  if (!c || !acceptsInput(f) || &c->form() != &f || button != kLeftButton) return;
  if (f.hitTest(x, y) != c || !c->enabled() || !c->visible() || !c->onClick) return;
  Dispatch guard(*this);
  Acting acting(*this, f);
  auto handler = c->onClick;
  handler();
}

void Runtime::armTimer(Timer& t) {
  t.arm(clock_.nowMs() + std::max(t.interval(), kTimerGranularityMs));
  host_.timersChanged();
}

void Runtime::disarmTimer(Timer& t) { t.disarm(); }

void Runtime::unregisterTimer(Timer& t) { std::erase(timers_, &t); }

Timer* Runtime::dueTimer(std::int64_t now) const {
  Timer* best = nullptr;
  for (Timer* t : timers_) {
    if (!t->armed() || !t->form().loaded() || t->deadline() > now) continue;
    if (!best || t->deadline() < best->deadline() ||
        (t->deadline() == best->deadline() && t->sequence() < best->sequence()))
      best = t;
  }
  return best;
}

std::int64_t Runtime::nextDeadline(int windowMs) const {
  std::int64_t best = -1;
  for (Timer* t : timers_)
    if (t->armed() && t->form().loaded() && (best < 0 || t->deadline() < best)) best = t->deadline();
  if (best < 0 || windowMs <= 0) return best;
  std::int64_t latest = best;
  for (Timer* t : timers_)
    if (t->armed() && t->form().loaded() && t->deadline() <= best + windowMs && t->deadline() > latest)
      latest = t->deadline();
  return latest;
}

std::int64_t Runtime::nextTick(const Timer& t, std::int64_t now) const {
  const std::int64_t period = std::max(t.interval(), kTimerGranularityMs);
  // A timer slower than a second sees every second on its own.
  if (!t.alignsToSecond() || t.interval() >= 1000) return now + period;
  // Far behind its deadline the process is not woken when it asks (a starved or stopped
  // process): polling on the period then has the best chance to see every second.
  if (now - t.deadline() > kLateTickMs) return now + period;
  const std::int64_t second = clock_.nextSecondMs(now);
  if (second < 0) return now + period;
  // The ticks before the next second would see nothing new. The first one on the period
  // from that second on sees the change; it runs then if it comes within the margin, and
  // otherwise the tick comes forward to the margin, where the other aligned timers run.
  const std::int64_t onPeriod = now + std::max<std::int64_t>(1, (second - now + period - 1) / period) * period;
  return std::min(onPeriod, second + kSecondMarginMs);
}

void Runtime::runDueTimers() {
  Dispatch guard(*this);
  const std::int64_t now = clock_.nowMs();
  while (Timer* t = dueTimer(now)) {
    if (ended_) break;
    // Re-armed before it runs, so a handler that sets the interval starts a new countdown;
    // a late timer fires once, not once for every period it missed.
    t->arm(nextTick(*t, now));
    if (t->onTimer) {
      Acting acting(*this, t->form());
      auto handler = t->onTimer;
      handler();
    }
  }
  host_.timersChanged();
}

}  // namespace forms
