#pragma once
// The runtime: one instance of each window class, created and loaded at first reference;
// one timer queue on one clock; mouse input hit-tested by stacking order; modal windows
// and the message box through a host (the Qt view on screen, a driver in tests).
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "forms/clock.h"
#include "forms/form.h"
#include "forms/services.h"

namespace forms {

enum MsgBoxResult { kOK = 1, kCancel = 2 };

class Host {
 public:
  virtual ~Host() = default;
  virtual void formShown(Form&) {}
  virtual void formHidden(Form&) {}
  // Blocks, dispatching events, until the form is no longer shown.
  virtual void runModal(Form&) = 0;
  // The form's window goes away; the form object itself is destroyed later.
  virtual void formUnloaded(Form&) {}
  virtual void invalidate(Form&, const TwipRect&) {}
  virtual void outlineChanged(Form&) {}
  virtual void enabledChanged(Form&) {}
  virtual void beginSystemMove(Form&) {}
  // A question with OK and Cancel, no icon, OK the default. The owner is the shown window
  // that asked; none when no shown window did.
  virtual MsgBoxResult askOkCancel(const std::string& text, const std::string& title, Form* owner) = 0;
  // A plain message to the player (a file that could not be read, a record not saved).
  virtual void showMessage(const std::string& text, const std::string& title, Form* owner) = 0;
  virtual void navigate(HtmlView&) {}
  virtual void focus(TextBox&) {}
  virtual void timersChanged() {}
  virtual void quit(int code) = 0;
};

// The game's colours (0x00BBGGRR) where the view draws pieces of its own; plain greys
// unless the game says otherwise.
struct Look {
  // An HTML view: its page and text, its frame, selected text, and its scroll bars.
  Color page = 0xFFFFFF, pageText = 0x000000, pageFrame = 0x808080, selection = 0xD77800, selectedText = 0xFFFFFF;
  Color scrollTrack = 0xF0F0F0, scrollHandle = 0xC0C0C0, scrollHandleEdge = 0xA0A0A0, scrollHandleActive = 0xA0A0A0;
  // A message box: its panel and edge, its title strip (a gradient from left to right) and
  // title, its text, and its buttons at rest, under the pointer and pressed.
  Color panel = 0xF0F0F0, edge = 0x808080, stripLeft = 0xD77800, stripRight = 0xD77800, titleText = 0xFFFFFF;
  Color text = 0x000000, button = 0xE1E1E1, buttonHover = 0xF0E5D7, buttonPressed = 0xC0C0C0;
};

struct Services {
  std::string programFolder;  // App.Path: no trailing separator
  PictureSource* pictures = nullptr;
  PictureSource* art = nullptr;  // the window art; may share handles between loads
  MciChannel* mci = nullptr;
  UrlOpener* opener = nullptr;
  // What the game tells the runtime about itself.
  std::string artFolder;        // window art "<art><Form>[_<Control>].png", paths as the game builds them
  std::string messageTitle;     // the title of a message whose handler gives none
  std::string missingPageText;  // shown by an HTML view, above the location, when its page is missing
  Look look;
};

class Runtime {
 public:
  // Shortest effective timer period: a 1 ms interval fires 62.5 times a second, which
  // keeps the game's 1 ms clocks from keeping a core busy.
  static constexpr int kTimerGranularityMs = 16;
  // A timer aligned to the second runs this long after the second changes, so that a wall
  // clock read a little before the monotonic one has turned too.
  static constexpr int kSecondMarginMs = 2;
  static constexpr int kLateTickMs = 500;

  Runtime(Clock& clock, Host& host, Services services);
  ~Runtime();

  Clock& clock() const { return clock_; }
  Host& host() const { return host_; }
  const Services& services() const { return services_; }
  const std::string& programFolder() const { return services_.programFolder; }

  // The single instance of a window class, created and loaded when it is not loaded.
  template <class F>
  F& get() {
    auto it = forms_.find(typeid(F));
    if (it != forms_.end()) return static_cast<F&>(*it->second);
    auto owned = std::make_unique<F>(*this);
    F& form = *owned;
    forms_[typeid(F)] = std::move(owned);
    load(form);
    return form;
  }
  template <class F>
  F* find() const {
    auto it = forms_.find(typeid(F));
    return it == forms_.end() ? nullptr : static_cast<F*>(it->second.get());
  }
  template <class F>
  bool isLoaded() const {
    return find<F>() != nullptr;
  }
  std::vector<Form*> loadedForms() const;

  void show(Form& f);
  void showModal(Form& f);
  void unload(Form& f);
  // Ends the program: every window is unloaded and the host leaves its loop.
  void end(int code = 0);
  bool ended() const { return ended_; }

  // Text services for the handlers.
  MsgBoxResult askOkCancel(const std::string& text, const std::string& title);
  void showMessage(const std::string& text, const std::string& title = {});  // {}: the game's title
  LoadedPicture loadPicture(const std::string& path);                        // a data file, path as the game builds it
  long mciSendString(const std::string& command);
  void openUrl(const std::string& url);
  void randomize();  // mixes the clock into the random state
  float rnd() { return random_.next(); }

  // Input from the view or a test driver; coordinates are twips in the form.
  void mouseDown(Form& f, float x, float y, int button, int shift = 0);
  void mouseMove(Form& f, float x, float y, int buttonState, int shift = 0);
  void mouseUp(Form& f, float x, float y, int button, int shift = 0);
  // The desktop asks to close the window: it takes the window's own way out, if it has one
  // and takes input now.
  void requestClose(Form& f);
  // Whether the form takes input now: loaded, enabled, and not behind a modal window.
  bool acceptsInput(const Form& f) const;
  // The shown window whose handler runs now, innermost first; nothing outside handlers.
  Form* actingForm() const;
  Control* pressed() const { return pressed_; }

  // The timer queue.
  void armTimer(Timer& t);
  void disarmTimer(Timer& t);
  void registerTimer(Timer& t) { timers_.push_back(&t); }
  void unregisterTimer(Timer& t);
  std::uint64_t nextTimerSequence() { return timerSequence_++; }
  // The earliest deadline of an armed timer of a loaded form; -1 when none. With a
  // window, the latest deadline no later than the earliest plus the window, so that
  // timers falling due close together can run in one wake-up.
  std::int64_t nextDeadline(int windowMs = 0) const;
  // Fires every timer due at the clock's present reading, each once, in deadline order.
  void runDueTimers();

  // Counts live objects, for leak checks.
  static int liveForms();
  std::size_t registeredTimers() const { return timers_.size(); }

  // Every entry from outside runs inside one of these; windows unloaded meanwhile are
  // destroyed when the outermost one ends.
  class Dispatch {
   public:
    explicit Dispatch(Runtime& rt) : rt_(rt) { ++rt_.depth_; }
    ~Dispatch();

   private:
    Runtime& rt_;
  };

 private:
  void load(Form& f);
  void applyArt(Form& f);
  Timer* dueTimer(std::int64_t now) const;
  std::int64_t nextTick(const Timer& t, std::int64_t now) const;
  // Marks the form whose handler runs for as long as it runs.
  class Acting {
   public:
    Acting(Runtime& rt, Form& f) : rt_(rt) { rt_.acting_.push_back(&f); }
    ~Acting() { rt_.acting_.pop_back(); }

   private:
    Runtime& rt_;
  };

  Clock& clock_;
  Host& host_;
  Services services_;
  Random random_;
  std::unordered_map<std::type_index, std::unique_ptr<Form>> forms_;
  std::vector<std::unique_ptr<Form>> graveyard_;
  std::vector<Timer*> timers_;
  std::vector<Form*> modalStack_;
  std::vector<Form*> acting_;
  std::uint64_t timerSequence_ = 0;
  int depth_ = 0;
  bool ended_ = false;
  Control* pressed_ = nullptr;
};

}  // namespace forms
