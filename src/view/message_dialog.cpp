/*
 * Shows a frameless modal message box in the colours of a `Look`: a warning icon when asked, the
 * text, an OK button and, for a question, a Cancel button. The title strip and border are painted
 * by hand in paintEvent, and the layout's top margin leaves room for the strip. On show the box
 * centres itself on its owner's window. Pressing the strip with the left button moves the box,
 * through the window system when it can, otherwise by following the pointer until release.
 */
#include "view/message_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

#include "view/qt_color.h"

namespace forms::qt {
namespace {

// Used for the layout's margins and spacing, and to inset the title within its strip.
constexpr int kPadding = 16;

}  // namespace

MessageDialog::MessageDialog(QWidget* owner, const QString& title, const QString& text, Kind kind, const Look& look)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), look_(look) {
  setWindowTitle(title);
  setModal(true);
  setAutoFillBackground(false);
  // The arguments fill %1 to %5 in order: text, edge, button, hover, pressed; %2 is used twice,
  // for both button borders.
  setStyleSheet(QStringLiteral("QLabel { color: %1; }"
                               "QPushButton { color: %1; background: %3; border: 1px solid %2; border-radius: 3px;"
                               "  padding: 4px 18px; min-width: 56px; }"
                               "QPushButton:default { border: 2px solid %2; }"
                               "QPushButton:hover { background: %4; }"
                               "QPushButton:pressed { background: %5; }"
                               "QPushButton:focus { outline: none; }")
                    .arg(toQColor(look.text).name(), toQColor(look.edge).name(), toQColor(look.button).name(),
                         toQColor(look.buttonHover).name(), toQColor(look.buttonPressed).name()));

  auto* body = new QHBoxLayout;
  body->setSpacing(12);
  if (kind == Kind::Warning) {
    auto* icon = new QLabel(this);
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(size, size));
    icon->setAlignment(Qt::AlignTop);
    body->addWidget(icon);
  }
  auto* message = new QLabel(text, this);
  message->setTextFormat(Qt::PlainText);
  // Only messages longer than 60 UTF-16 units wrap; a shorter one stays on one line and widens the
  // box instead.
  message->setWordWrap(text.size() > 60);
  body->addWidget(message, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addWidget(ok_);
  if (kind == Kind::Question) {
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    // Keeps Enter on OK: only OK is the default button.
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel_);
  }
  buttons->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  // The top margin skips the hand-painted strip of kStripHeight.
  layout->setContentsMargins(kPadding, kStripHeight + kPadding, kPadding, kPadding - 4);
  layout->setSpacing(kPadding);
  layout->addLayout(body);
  layout->addLayout(buttons);
  // The whole title fits its strip.
  const int width = std::max(280, QFontMetrics(titleFont()).horizontalAdvance(title) + 4 * kPadding);
  // With SetFixedSize this spacer sets the box's least width. For example, a title 300 px wide
  // gives max(280, 300 + 64) = 364 px, a spacer of 332 px, and the side margins add back 32.
  layout->addSpacerItem(new QSpacerItem(width - 2 * kPadding, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
  // The dialog's size follows the layout's size hint and cannot be changed by the user.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  ok_->setFocus(Qt::OtherFocusReason);
}

QFont MessageDialog::titleFont() const {
  QFont f = font();
  f.setBold(true);
  return f;
}

// The strip lies inside the 1-pixel border, and both paintEvent and the press test use it.
QRect MessageDialog::titleStrip() const { return QRect(1, 1, width() - 2, kStripHeight); }

void MessageDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Background autofill is off, so every pixel is filled here first.
  p.fillRect(rect(), toQColor(look_.panel));
  const QRect strip = titleStrip();
  QLinearGradient g(strip.topLeft(), strip.topRight());
  g.setColorAt(0, toQColor(look_.stripLeft));
  g.setColorAt(1, toQColor(look_.stripRight));
  p.fillRect(strip, g);
  p.setPen(toQColor(look_.edge));
  p.drawLine(strip.bottomLeft(), strip.bottomRight());
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  p.setPen(toQColor(look_.titleText));
  p.setFont(titleFont());
  // The title is inset by kPadding on each side, which the width reserve in the constructor
  // already allows for.
  p.drawText(strip.adjusted(kPadding, 0, -kPadding, 0), Qt::AlignVCenter | Qt::AlignLeft, windowTitle());
}

void MessageDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Centred on the window that asked; a box nobody owns sits in the middle of the screen.
  QRect area;
  if (QWidget* owner = parentWidget())
    area = owner->window()->frameGeometry();
  else if (QScreen* s = QGuiApplication::primaryScreen())
    area = s->availableGeometry();
  // Moving here uses the final fixed size. With neither an owner nor a screen the area stays
  // invalid and the box stays where it is.
  if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
}

void MessageDialog::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !titleStrip().contains(e->position().toPoint())) return;
  // When the window system cannot move the box, it follows the pointer from the grab point
  // instead.
  if (windowHandle() && windowHandle()->startSystemMove()) return;
  manualMove_ = true;
  grabOffset_ = e->globalPosition().toPoint() - pos();
}

void MessageDialog::mouseMoveEvent(QMouseEvent* e) {
  // A release that was never delivered ends the manual move at the next mouse move.
  if (!(e->buttons() & Qt::LeftButton)) manualMove_ = false;
  if (manualMove_) move(e->globalPosition().toPoint() - grabOffset_);
}

void MessageDialog::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) manualMove_ = false;
}

}  // namespace forms::qt
