#pragma once
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QWidget>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "forms/form.h"

class QLineEdit;
class QPainter;
class QTextBrowser;
class QUrl;

namespace forms::qt {

class QtHost;

class FormWidget : public QWidget {
  Q_OBJECT
 public:
  FormWidget(QtHost& host, Form& form);
  // The form is going away: the widget forgets it and is deleted later.
  void detach();
  Form* form() const { return form_; }

  void applyOutline();
  void syncChildren();  // text boxes and HTML views follow their controls
  void navigate(HtmlView& view);
  void focusText(TextBox& box);
  // The drag handler asks for the window's move: the first ask of a press with the left
  // button starts it, further asks of the same press change nothing.
  void startMove();

  static QRect toPixels(const TwipRect& r);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void closeEvent(QCloseEvent*) override;

 private:
  // Beyond this many rectangles a paint is done once, under a clip of them all.
  static constexpr int kMostAreasPainted = 16;

  void paintArea(QPainter& p, const QRect& area);
  // A stretched image's picture at the size it is drawn, scaled once.
  const QImage& scaledTo(const Image& image, QSize size);
  // A label's font, made once: a font made afresh for every paint is looked up again in
  // the toolkit's caches each time, and the clocks repaint every second.
  const QFont& fontFor(const Font& f);
  // How a label's caption is drawn: in its font, or smaller, and moved within its box, so
  // that its letters keep inside the panel under it with a margin (Form::panels). The
  // fonts here are wider than those the boxes were laid out for. Worked out again only
  // when the caption, the font or the box changes.
  struct CaptionFit {
    QString text;
    Font font;
    QRect box, limit;
    QFont drawn;
    QPoint shift;
    bool made = false;
  };
  const CaptionFit& fitCaption(const Label& label, const QRect& box, int flags, const QString& text);
  QLineEdit* lineEdit(TextBox& box);
  QTextBrowser* browser(HtmlView& view);
  // The page at `nativePath` (file URL `url`; none when no file was found) in the view, or
  // the text of a missing page naming that path.
  void showPage(QTextBrowser* b, const std::string& nativePath, const QUrl& url);
  void updateCursor(float x, float y);

  struct Scaled {
    Picture source;
    QImage image;
  };

  QtHost& host_;
  Form* form_;
  std::map<const Control*, QLineEdit*> edits_;
  std::map<const Control*, QTextBrowser*> browsers_;
  std::map<const Control*, Scaled> scaled_;
  std::map<const Control*, CaptionFit> fits_;
  std::vector<std::pair<Font, QFont>> fonts_;
  bool leftDown_ = false;     // a press of the left button on this window, not yet released
  bool moveStarted_ = false;  // this press has started the window's move
  bool manualMove_ = false;   // and no window manager took it: the window follows the pointer
  QPoint grabOffset_;         // the pressed point, relative to the window
  QPoint pointer_;            // on the screen, at the latest mouse move
};

}  // namespace forms::qt
