#pragma once
// The game's question and message box: a modal dialog of the window that asked, centred
// on it, drawn in the windows' colours with its own title strip. Window managers give a
// decorated dialog buttons of their own (openbox always adds minimise and maximise) and
// cut a title longer than a short box; this box has only its own OK (the default) and,
// for a question, Cancel, and always shows its whole title.
#include <QDialog>
#include <QPoint>

#include "forms/runtime.h"

class QPushButton;

namespace forms::qt {

class MessageDialog : public QDialog {
  Q_OBJECT
 public:
  enum class Kind { Question, Warning };  // OK and Cancel, no icon | OK, a warning icon
  MessageDialog(QWidget* owner, const QString& title, const QString& text, Kind kind, const Look& look);

  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }  // none for a warning
  QRect titleStrip() const;
  static constexpr int kStripHeight = 24;

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  QFont titleFont() const;

  Look look_;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  bool manualMove_ = false;  // dragged by its strip where no window manager moves it
  QPoint grabOffset_;
};

}  // namespace forms::qt
