#pragma once
// The forms on screen: each shown form is a frameless top-level widget painted from its
// controls, shaped by its outline, fed with real mouse input. One timer drives the
// runtime's timer queue; modal windows and questions run nested event loops.
#include <QBasicTimer>
#include <QCursor>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "forms/runtime.h"

class QEventLoop;

namespace forms::qt {

class FormWidget;

class QtHost : public QObject, public Host {
  Q_OBJECT
 public:
  QtHost();
  ~QtHost() override;
  void attach(Runtime& rt);
  Runtime& runtime() const { return *rt_; }

  void formShown(Form&) override;
  void formHidden(Form&) override;
  void runModal(Form&) override;
  void formUnloaded(Form&) override;
  void invalidate(Form&, const TwipRect&) override;
  void outlineChanged(Form&) override;
  void beginSystemMove(Form&) override;
  MsgBoxResult askOkCancel(const std::string& text, const std::string& title, Form* owner) override;
  void showMessage(const std::string& text, const std::string& title, Form* owner) override;
  void navigate(HtmlView&) override;
  void focus(TextBox&) override;
  void timersChanged() override;
  void quit(int code) override;

  // Shared by the widgets. A picture drawn in place: the image reads the picture's own
  // pixels, so it must not outlive the handle.
  static QImage image(const Picture& p);
  // Where a form of the given size in pixels opens on the screen, when it says.
  static std::optional<QPoint> placement(const Form& f, QSize size);
  QCursor cursorFor(const Control& c);
  FormWidget* widgetFor(const Form& f) const;
  // Hands a window's move to the window manager; false when there is none to take it.
  bool startSystemMove(QWidget& w) { return systemMove_(w); }
  // Tests stand in for the window manager.
  void setSystemMove(std::function<bool(QWidget&)> move) { systemMove_ = std::move(move); }

 protected:
  void timerEvent(QTimerEvent* e) override;

 private:
  void pump();
  void schedule();
  // What the timers changed is painted when they are done, at once: a paint left to the
  // event loop is one more wake-up of it. A nested loop paints it itself.
  void paintHeld();
  void leaveHeldToLoop();
  FormWidget* ensureWidget(Form& f);
  QWidget* ownerWidget(Form* owner) const;

  Runtime* rt_ = nullptr;
  QBasicTimer timer_;  // one shot: stopped when it fires, started again for the next deadline
  bool pumping_ = false;
  std::vector<std::pair<QPointer<FormWidget>, QRegion>> held_;  // changed while pumping
  bool anyShown_ = false;
  std::map<const Form*, QPointer<FormWidget>> widgets_;
  std::map<const Form*, QEventLoop*> modalLoops_;
  std::map<std::string, QCursor> cursors_;
  std::function<bool(QWidget&)> systemMove_;
};

}  // namespace forms::qt
