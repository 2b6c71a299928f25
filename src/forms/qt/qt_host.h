#pragma once
// The forms on screen: each shown form is a frameless top-level widget painted from its
// controls, shaped by its outline, fed with real mouse input. One QTimer drives the
// runtime's timer queue; modal windows and questions run nested event loops.
#include <QCursor>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <map>
#include <memory>
#include <unordered_map>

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
  MsgBoxResult askOkCancel(const std::string& text, const std::string& title) override;
  void showMessage(const std::string& text, const std::string& title) override;
  void navigate(HtmlView&) override;
  void focus(TextBox&) override;
  void timersChanged() override;
  void quit(int code) override;

  // Shared by the widgets.
  const QPixmap& pixmap(const Picture& p);
  QCursor cursorFor(const Control& c);
  FormWidget* widgetFor(const Form& f) const;

 private:
  void pump();
  void schedule();
  FormWidget* ensureWidget(Form& f);

  Runtime* rt_ = nullptr;
  QTimer timer_;
  bool pumping_ = false;
  std::map<const Form*, QPointer<FormWidget>> widgets_;
  std::map<const Form*, QEventLoop*> modalLoops_;
  struct CachedPixmap {
    std::weak_ptr<const PictureData> owner;
    QPixmap pixmap;
  };
  std::unordered_map<const PictureData*, CachedPixmap> pixmaps_;
  std::map<std::string, QCursor> cursors_;
};

}  // namespace forms::qt
