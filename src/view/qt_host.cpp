#include "view/qt_host.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimerEvent>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/paths.h"
#include "view/form_widget.h"
#include "view/message_dialog.h"

namespace forms::qt {

QtHost::QtHost() : systemMove_([](QWidget& w) { return w.windowHandle() && w.windowHandle()->startSystemMove(); }) {}

QtHost::~QtHost() {
  for (auto& [form, w] : widgets_)
    if (w) delete w.data();
}

void QtHost::attach(Runtime& rt) { rt_ = &rt; }

FormWidget* QtHost::widgetFor(const Form& f) const {
  auto it = widgets_.find(&f);
  return it == widgets_.end() ? nullptr : it->second.data();
}

FormWidget* QtHost::ensureWidget(Form& f) {
  if (FormWidget* w = widgetFor(f)) return w;
  auto* w = new FormWidget(*this, f);
  widgets_[&f] = w;
  return w;
}

std::optional<QPoint> QtHost::placement(const Form& f, QSize size) {
  if (f.centered) {
    if (QScreen* s = QGuiApplication::primaryScreen()) {
      QRect a = s->availableGeometry();
      return a.center() - QPoint(size.width() / 2, size.height() / 2);
    }
  } else if (f.screenLeft >= 0 && f.screenTop >= 0) {
    return QPoint(int(f.screenLeft / kTwipsPerPixel), int(f.screenTop / kTwipsPerPixel));
  }
  return std::nullopt;
}

void QtHost::formShown(Form& f) {
  FormWidget* w = ensureWidget(f);
  if (auto at = placement(f, w->size())) w->move(*at);  // a no-op unless the form moved since
  if (f.modal()) w->setWindowModality(Qt::ApplicationModal);
  w->show();
  // The program's first window has nothing of ours to be raised above or to take the focus
  // from, and the window manager gives a new program's window both; asking again costs the
  // first paint several round trips to the window system.
  if (std::exchange(anyShown_, true)) {
    w->raise();
    w->activateWindow();
  }
}

void QtHost::formHidden(Form& f) {
  if (FormWidget* w = widgetFor(f)) w->hide();
  if (auto it = modalLoops_.find(&f); it != modalLoops_.end()) it->second->quit();
}

void QtHost::runModal(Form& f) {
  leaveHeldToLoop();
  QEventLoop loop;
  modalLoops_[&f] = &loop;
  if (f.loaded() && f.shown()) loop.exec();
  modalLoops_.erase(&f);
}

void QtHost::formUnloaded(Form& f) {
  if (auto it = widgets_.find(&f); it != widgets_.end()) {
    if (it->second) it->second->detach();
    widgets_.erase(it);
  }
  if (auto it = modalLoops_.find(&f); it != modalLoops_.end()) it->second->quit();
}

void QtHost::invalidate(Form& f, const TwipRect& r) {
  if (FormWidget* w = widgetFor(f)) {
    const QRect area = FormWidget::toPixels(r).adjusted(-1, -1, 1, 1);
    if (pumping_) {
      auto it = std::find_if(held_.begin(), held_.end(), [w](const auto& h) { return h.first == w; });
      if (it == held_.end())
        held_.emplace_back(w, area);
      else
        it->second += area;
    } else {
      w->update(area);
    }
    w->syncChildren();
  }
}

void QtHost::paintHeld() {
  for (auto& [w, region] : std::exchange(held_, {}))
    if (w) w->repaint(region);  // hidden: nothing, its next showing paints it whole
}

void QtHost::leaveHeldToLoop() {
  for (auto& [w, region] : std::exchange(held_, {}))
    if (w) w->update(region);
}

void QtHost::outlineChanged(Form& f) {
  if (FormWidget* w = widgetFor(f)) w->applyOutline();
}

void QtHost::beginSystemMove(Form& f) {
  if (FormWidget* w = widgetFor(f)) w->startMove();
}

QWidget* QtHost::ownerWidget(Form* owner) const {
  FormWidget* w = owner ? widgetFor(*owner) : nullptr;
  return (w && w->isVisible()) ? w : nullptr;
}

MsgBoxResult QtHost::askOkCancel(const std::string& text, const std::string& title, Form* owner) {
  leaveHeldToLoop();
  // On the heap: the owner's widget may go during the box's loop, and the box with it.
  QPointer<MessageDialog> box =
      new MessageDialog(ownerWidget(owner), QString::fromStdString(title), QString::fromStdString(text),
                        MessageDialog::Kind::Question, rt_->services().look);
  const bool ok = box->exec() == QDialog::Accepted;  // Cancel, Escape and a close are all Cancel
  delete box.data();
  return ok ? kOK : kCancel;
}

void QtHost::showMessage(const std::string& text, const std::string& title, Form* owner) {
  leaveHeldToLoop();
  QPointer<MessageDialog> box =
      new MessageDialog(ownerWidget(owner), QString::fromStdString(title), QString::fromStdString(text),
                        MessageDialog::Kind::Warning, rt_->services().look);
  box->exec();
  delete box.data();
}

void QtHost::navigate(HtmlView& v) {
  if (FormWidget* w = ensureWidget(v.form())) w->navigate(v);
}

void QtHost::focus(TextBox& t) {
  // The window may not be shown yet: the box then takes the focus when it is.
  ensureWidget(t.form())->focusText(t);
}

void QtHost::timersChanged() {
  if (!pumping_) schedule();
}

void QtHost::schedule() {
  if (!rt_) return;
  // Timers due within one period of each other share a wake-up: each runs at most one
  // period late, and the slow clocks ride along with the 16 ms ones.
  std::int64_t d = rt_->nextDeadline(Runtime::kTimerGranularityMs - 1);
  if (d < 0) {
    timer_.stop();
    return;
  }
  std::int64_t wait = d - rt_->clock().nowMs();
  timer_.start(int(std::clamp<std::int64_t>(wait, 0, 1 << 30)), Qt::PreciseTimer, this);
}

void QtHost::timerEvent(QTimerEvent* e) {
  if (e->timerId() != timer_.timerId()) return QObject::timerEvent(e);
  timer_.stop();
  pump();
}

void QtHost::pump() {
  if (!rt_) return;
  pumping_ = true;
  rt_->runDueTimers();
  pumping_ = false;
  paintHeld();
  schedule();
}

void QtHost::quit(int code) {
  timer_.stop();
  for (auto& [form, loop] : modalLoops_) loop->quit();
  QCoreApplication::exit(code);
}

QImage QtHost::image(const Picture& p) {
  // In a format the window's pixels share where the picture allows it, so it is drawn by
  // plain copies: blending a large picture makes the paint engine start a pool of threads.
  const QImage::Format format = p->alpha == Alpha::kOpaque       ? QImage::Format_RGB32
                                : p->alpha == Alpha::kSeeThrough ? QImage::Format_ARGB32_Premultiplied
                                                                 : QImage::Format_ARGB32;
  return QImage(reinterpret_cast<const uchar*>(p->pixels.data()), p->width, p->height, p->width * 4, format);
}

QCursor QtHost::cursorFor(const Control& c) {
  auto it = cursors_.find(c.pointer());
  if (it != cursors_.end()) return it->second;
  QCursor cursor(Qt::PointingHandCursor);
  if (rt_ && rt_->services().art) {
    auto pic = rt_->services().art->load(rt_->services().artFolder + c.pointer() + ".png");
    if (pic) cursor = QCursor(QPixmap::fromImage(image(pic.picture)), c.pointerHotX(), c.pointerHotY());
  }
  cursors_[c.pointer()] = cursor;
  return cursor;
}

}  // namespace forms::qt
