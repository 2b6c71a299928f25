#include "view/form_widget.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QTextBrowser>
#include <QUrl>
#include <QValidator>
#include <QWindow>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "forms/runtime.h"
#include "forms/text.h"
#include "platform/data_file.h"
#include "platform/paths.h"
#include "platform/pictures.h"
#include "view/qt_color.h"
#include "view/qt_host.h"

namespace forms::qt {
namespace {

// Fonts the windows name that Linux lacks map to close installed ones.
QFont toQFont(const Font& f) {
  QString family = QString::fromStdString(f.name);
  if (family.compare("MS Sans Serif", Qt::CaseInsensitive) == 0)
    family = "Liberation Sans";
  else if (family.compare("Verdana", Qt::CaseInsensitive) == 0)
    family = "DejaVu Sans";
  QFont q(family);
  q.setPixelSize(std::max(1, int(std::lround(f.size * 96.0 / 72.0))));
  q.setBold(f.bold);
  q.setItalic(f.italic);
  q.setUnderline(f.underline);
  return q;
}

// Room a caption keeps from the edge of its panel, in pixels.
constexpr int kCaptionMargin = 3;

// The pixels a caption covers when drawn in `font` into `box`, in the same coordinates;
// empty when it covers none.
QRect inkOf(const QFont& font, const QRect& box, int flags, const QString& text) {
  const QRect lines = QFontMetrics(font).boundingRect(box, flags, text);
  const QRect area = box.united(lines).adjusted(-8, -8, 8, 8);  // slanted letters, underlines
  QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(box.translated(-area.topLeft()), flags, text);
  p.end();
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(row[x])) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  }
  if (right < 0) return {};
  return QRect(QPoint(left, top), QPoint(right, bottom)).translated(area.topLeft());
}

// The move along one axis that brings the ink [lo, hi] into [min, max], never moving it
// out of the box [boxLo, boxHi] on the side it moves to; nothing when there is none.
std::optional<int> moveInto(int lo, int hi, int min, int max, int boxLo, int boxHi) {
  const int d = hi > max ? max - hi : lo < min ? min - lo : 0;
  if (lo + d < min || hi + d > max) return std::nullopt;
  if (d < 0 && lo + d < std::min(boxLo, lo)) return std::nullopt;
  if (d > 0 && hi + d > std::max(boxHi, hi)) return std::nullopt;
  return d;
}

// The HTML view in the game's colours: the page, its text (list bullets take it too), a thin
// frame, and rounded scroll-bar handles without arrows.
QString htmlViewStyle(const Look& look) {
  const auto c = [](Color color) { return toQColor(color).name(); };
  return QStringLiteral(R"(
QTextBrowser { background-color: %1; color: %2; border: 1px solid %3;
               selection-background-color: %4; selection-color: %5; }
QScrollBar { background: %6; border: none; margin: 0; }
QScrollBar:vertical { width: 11px; }
QScrollBar:horizontal { height: 11px; }
QScrollBar::handle { background: %7; border: 1px solid %8; border-radius: 4px; margin: 1px; }
QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %9; }
QScrollBar::handle:vertical { min-height: 24px; }
QScrollBar::handle:horizontal { min-width: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
)")
      .arg(c(look.page), c(look.pageText), c(look.pageFrame), c(look.selection), c(look.selectedText),
           c(look.scrollTrack), c(look.scrollHandle), c(look.scrollHandleEdge), c(look.scrollHandleActive));
}

// Keeps a text box's text as the runtime keeps it: one line of plain text (plainLine), and
// at most MaxLength letters. Letters are code points, not UTF-16 units, so a character
// outside the Basic Multilingual Plane counts once and is never cut in half. What is too
// much is taken from just before the cursor, which is the end of what was typed or pasted.
class OneLineValidator : public QValidator {
 public:
  OneLineValidator(int maxChars, QObject* parent) : QValidator(parent), max_(maxChars) {}

  State validate(QString& text, int& pos) const override {
    // The text box's own rule for one line of plain text, so that the box shows what the
    // form holds; the cursor stays after what was typed or pasted.
    const QString plain = QString::fromStdString(forms::plainLine(text.toStdString()));
    if (plain != text) {
      pos = int(QString::fromStdString(forms::plainLine(text.left(pos).toStdString())).size());
      text = plain;
    }
    if (max_ <= 0) return Acceptable;
    qsizetype excess = text.toUcs4().size() - max_;
    auto lengthBefore = [&](int at) {
      return (at >= 2 && text[at - 1].isLowSurrogate() && text[at - 2].isHighSurrogate()) ? 2 : 1;
    };
    for (; excess > 0 && pos > 0; --excess) {
      int n = lengthBefore(pos);
      text.remove(pos - n, n);
      pos -= n;
    }
    for (; excess > 0; --excess) text.chop(lengthBefore(int(text.size())));
    return Acceptable;
  }

 private:
  int max_;
};

// The native path of a local file URL, byte for byte (a folder name need not be UTF-8).
std::optional<std::string> nativePathOf(const QUrl& url) {
  if (!url.isLocalFile()) return std::nullopt;
  return platform::nativePathOfUrl(url.toEncoded(QUrl::RemoveFragment | QUrl::RemoveQuery).toStdString());
}

QUrl urlOf(const std::string& nativePath) {
  return QUrl::fromEncoded(QByteArray::fromStdString(platform::fileUrlOf(nativePath)));
}

// The HTML view reads the page and what it refers to (pictures, style sheets, other pages)
// itself, as data files: only local regular files, without waiting on them, each within
// the page's bound; a picture only within the bounds of the game's own pictures.
class PageBrowser : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;

  // The page just read for `url`: the view takes it from here instead of reading it again.
  void showRead(const QUrl& url, std::string bytes) {
    read_ = {url, std::move(bytes)};
    setSource(url, QTextDocument::HtmlResource);
    read_.reset();
  }

  QVariant loadResource(int type, const QUrl& name) override {
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    if (read_ && read_->first == url) return QByteArray::fromStdString(read_->second);
    const std::optional<std::string> path = nativePathOf(url);
    if (!path) return {};
    std::optional<std::string> bytes = platform::readDataFile(*path, platform::kMaxPageBytes);
    if (!bytes) return {};
    QByteArray data = QByteArray::fromStdString(*bytes);
    if (type != QTextDocument::ImageResource) return data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || platform::PictureTooLarge(size.width(), size.height())) return {};
    QImage image = reader.read();
    return image.isNull() ? QVariant() : QVariant(image);
  }

 private:
  std::optional<std::pair<QUrl, std::string>> read_;
};

int buttonState(Qt::MouseButtons b) {
  int s = 0;
  if (b & Qt::LeftButton) s |= kLeftButton;
  if (b & Qt::RightButton) s |= kRightButton;
  if (b & Qt::MiddleButton) s |= kMiddleButton;
  return s;
}

int buttonOf(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton:
      return kLeftButton;
    case Qt::RightButton:
      return kRightButton;
    case Qt::MiddleButton:
      return kMiddleButton;
    default:
      return 0;
  }
}

int shiftState(Qt::KeyboardModifiers m) {
  return ((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0) | ((m & Qt::AltModifier) ? 4 : 0);
}

}  // namespace

FormWidget::FormWidget(QtHost& host, Form& form) : QWidget(nullptr), host_(host), form_(&form) {
  Qt::WindowFlags flags = Qt::FramelessWindowHint;
  flags |= form.showInTaskbar ? Qt::Window : Qt::Tool;
  setWindowFlags(flags);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setWindowTitle(QString::fromStdString(form.caption()));
  if (!form.icons.empty()) {
    QIcon icon;
    for (const Picture& p : form.icons) icon.addPixmap(QPixmap::fromImage(QtHost::image(p)));
    setWindowIcon(icon);
  }
  setFixedSize(int(std::lround(form.width() / kTwipsPerPixel)), int(std::lround(form.height() / kTwipsPerPixel)));
  // Placed before the native window is made (by the outline): a window moved afterwards
  // has the toolkit ask the window system where it went before its first paint.
  if (auto at = QtHost::placement(form, size())) move(*at);
  applyOutline();
  syncChildren();
}

void FormWidget::detach() {
  form_ = nullptr;
  edits_.clear();
  browsers_.clear();
  scaled_.clear();
  fits_.clear();
  hide();
  deleteLater();
}

QRect FormWidget::toPixels(const TwipRect& r) {
  int x = int(std::floor(r.left / kTwipsPerPixel)), y = int(std::floor(r.top / kTwipsPerPixel));
  int right = int(std::ceil((r.left + r.width) / kTwipsPerPixel));
  int bottom = int(std::ceil((r.top + r.height) / kTwipsPerPixel));
  return QRect(x, y, std::max(0, right - x), std::max(0, bottom - y));
}

void FormWidget::applyOutline() {
  if (!form_) return;
  // The outline goes to the window system alone, not to the widget: a widget's mask also
  // clips every paint to it, and drawing under a clip of many rectangles is slow enough
  // that the paint engine starts a pool of threads for it. What is drawn outside the
  // outline is never seen.
  if (!windowHandle()) create();
  QWindow* window = windowHandle();
  if (!window) return;
  QRegion region;
  if (form_->outline()) {
    QList<QRect> rects;
    rects.reserve(qsizetype(form_->outline()->size()));
    for (const PixelRect& r : *form_->outline())
      rects.push_back(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    region.setRects(rects.constData(), int(rects.size()));
  }
  // No outline, or an empty one that would make the window vanish: the whole rectangle.
  window->setMask(region);
}

void FormWidget::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  // One rectangle of the region at a time, each a plain clip: under a clip of several
  // rectangles every picture is blended row by row, and a large one has the paint engine
  // start a pool of threads.
  const QRegion& region = e->region();
  if (region.rectCount() == 1) {  // the paint is already clipped to it
    paintArea(p, region.boundingRect());
    return;
  }
  if (region.rectCount() > kMostAreasPainted) {
    p.setClipRegion(region);
    paintArea(p, region.boundingRect());
    return;
  }
  for (const QRect& area : region) {
    p.setClipRect(area);
    paintArea(p, area);
  }
}

void FormWidget::paintArea(QPainter& p, const QRect& area) {
  const PictureData* back = form_ ? form_->picture().get() : nullptr;
  // The window's colour shows only where its picture leaves it.
  if (!back || back->alpha != Alpha::kOpaque || !QRect(0, 0, back->width, back->height).contains(area))
    p.fillRect(area, QColor(0xD4, 0xD0, 0xC8));
  if (!form_) return;
  // Art larger than the window is drawn only where the window is.
  if (back) p.drawImage(area.topLeft(), QtHost::image(form_->picture()), area);
  const auto& controls = form_->controls();
  for (auto it = controls.rbegin(); it != controls.rend(); ++it) {  // bottom first
    Control* c = *it;
    if (!c->visual() || !c->visible()) continue;
    QRect r = toPixels(c->rect());
    if (!area.intersects(r)) continue;
    switch (c->kind()) {
      case Kind::Image: {
        auto* img = static_cast<Image*>(c);
        // A picture larger than its image is cut to the image's rectangle.
        if (const Picture& pic = img->picture())
          p.drawImage(r.topLeft(), img->stretch() ? scaledTo(*img, r.size()) : QtHost::image(pic),
                      QRect(QPoint(0, 0), r.size()));
        if (img->border()) {
          p.setPen(QPen(Qt::black, 1));
          p.setBrush(Qt::NoBrush);
          p.drawRect(r.adjusted(0, 0, -1, -1));
        }
        break;
      }
      case Kind::Label: {
        auto* lb = static_cast<Label*>(c);
        if (!lb->transparent()) p.fillRect(r, toQColor(lb->backColor()));
        p.setPen(toQColor(lb->foreColor()));
        int flags = lb->alignment() == Align::Center  ? Qt::AlignHCenter
                    : lb->alignment() == Align::Right ? Qt::AlignRight
                                                      : Qt::AlignLeft;
        flags |= Qt::AlignTop | Qt::TextWordWrap;
        QString text = QString::fromStdString(lb->caption());
        text.replace("\r\n", "\n");
        const CaptionFit& fit = fitCaption(*lb, r, flags, text);
        p.setFont(fit.drawn);
        p.drawText(r.translated(fit.shift), flags, text);
        break;
      }
      case Kind::Shape: {
        auto* s = static_cast<Shape*>(c);
        p.setPen(QPen(toQColor(s->borderColor()), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        break;
      }
      default:
        break;
    }
  }
}

const QImage& FormWidget::scaledTo(const Image& image, QSize size) {
  Scaled& s = scaled_[&image];
  if (s.source != image.picture() || s.image.size() != size) {
    s.source = image.picture();
    const QImage whole = QtHost::image(s.source);
    s.image = whole.size() == size ? whole : whole.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  return s.image;
}

const QFont& FormWidget::fontFor(const Font& f) {
  for (const auto& [font, made] : fonts_)
    if (font == f) return made;
  return fonts_.emplace_back(f, toQFont(f)).second;
}

const FormWidget::CaptionFit& FormWidget::fitCaption(const Label& label, const QRect& box, int flags,
                                                     const QString& text) {
  QRect limit(0, 0, width(), height());
  for (const PixelRect& p : form_->panels) {
    const QRect panel(QPoint(p.left, p.top), QPoint(p.right - 1, p.bottom - 1));
    if (panel.contains(box.topLeft())) {
      limit = panel;
      break;
    }
  }
  limit.adjust(kCaptionMargin, kCaptionMargin, -kCaptionMargin, -kCaptionMargin);
  CaptionFit& fit = fits_[&label];
  if (fit.text == text && fit.font == label.font() && fit.box == box && fit.limit == limit && fit.made) return fit;
  fit = {text, label.font(), box, limit, fontFor(label.font()), QPoint(), true};
  // Most captions lie well inside: their lines, which hold the letters, show it at once.
  if (limit.contains(QFontMetrics(fit.drawn).boundingRect(box, flags, text))) return fit;
  // The largest size down to two thirds of the font's that fits, moved as little as it
  // needs; failing that, the smallest.
  const int size = fit.drawn.pixelSize();
  for (int px = size; px >= std::max(6, size * 2 / 3); --px) {
    QFont font = fit.drawn;
    font.setPixelSize(px);
    const QRect ink = inkOf(font, box, flags, text);
    const auto dx =
        ink.isEmpty() ? 0 : moveInto(ink.left(), ink.right(), limit.left(), limit.right(), box.left(), box.right());
    const auto dy =
        ink.isEmpty() ? 0 : moveInto(ink.top(), ink.bottom(), limit.top(), limit.bottom(), box.top(), box.bottom());
    if (px == size && dx == 0 && dy == 0) return fit;  // as it is
    fit.drawn = font;
    fit.shift = QPoint(dx.value_or(0), dy.value_or(0));
    if (dx && dy) break;
  }
  return fit;
}

QLineEdit* FormWidget::lineEdit(TextBox& box) {
  auto it = edits_.find(&box);
  if (it != edits_.end()) return it->second;
  auto* edit = new QLineEdit(this);
  edit->setFrame(true);
  edit->setFont(toQFont(box.font()));
  QPalette pal = edit->palette();
  pal.setColor(QPalette::Text, toQColor(box.foreColor()));
  pal.setColor(QPalette::Base, toQColor(box.backColor()));
  edit->setPalette(pal);
  edit->setValidator(new OneLineValidator(box.maxLength(), edit));
  TextBox* target = &box;
  connect(edit, &QLineEdit::textEdited, this, [this, target](const QString& t) {
    if (form_) target->setText(t.toStdString());
  });
  edits_[&box] = edit;
  return edit;
}

QTextBrowser* FormWidget::browser(HtmlView& view) {
  auto it = browsers_.find(&view);
  if (it != browsers_.end()) return it->second;
  auto* b = new PageBrowser(this);
  b->setStyleSheet(htmlViewStyle(host_.runtime().services().look));
  b->setOpenLinks(false);
  b->setOpenExternalLinks(false);
  connect(b, &QTextBrowser::anchorClicked, this, [this, b](const QUrl& url) {
    QString scheme = url.scheme().toLower();
    if (scheme == "http" || scheme == "https" || scheme == "mailto") {
      if (form_) host_.runtime().openUrl(url.toString().toStdString());
    } else if (url.adjusted(QUrl::RemoveFragment) == b->source().adjusted(QUrl::RemoveFragment)) {
      b->setSource(url);  // a place on this page
    } else if (const std::optional<std::string> path = nativePathOf(url)) {
      showPage(b, *path, url);
    }
  });
  browsers_[&view] = b;
  return b;
}

void FormWidget::syncChildren() {
  if (!form_) return;
  for (Control* c : form_->controls()) {
    if (c->kind() == Kind::TextBox) {
      auto* box = static_cast<TextBox*>(c);
      QLineEdit* e = lineEdit(*box);
      e->setGeometry(toPixels(c->rect()));
      e->setVisible(c->visible());
      e->setEnabled(c->enabled());
      QString t = QString::fromStdString(box->text());
      if (e->text() != t) e->setText(t);
    } else if (c->kind() == Kind::HtmlView) {
      QTextBrowser* b = browser(*static_cast<HtmlView*>(c));
      b->setGeometry(toPixels(c->rect()));
      b->setVisible(c->visible());
    }
  }
}

void FormWidget::navigate(HtmlView& view) {
  QTextBrowser* b = browser(view);
  b->setSearchPaths({});
  const std::string location = view.location();
  if (const std::optional<std::string> path = platform::resolvePath(location))
    showPage(b, *path, urlOf(*path));
  else
    showPage(b, platform::mapPath(location), {});
}

void FormWidget::showPage(QTextBrowser* b, const std::string& nativePath, const QUrl& url) {
  // Read by us, within its bound: a page that is a pipe or endless never reaches the view.
  std::optional<std::string> page;
  if (!url.isEmpty()) page = platform::readDataFile(nativePath, platform::kMaxPageBytes);
  if (page) {
    static_cast<PageBrowser*>(b)->showRead(url, std::move(*page));
    return;
  }
  // The file as the player finds it on this machine; a name that is not UTF-8 shows as
  // well as the locale can show it.
  const std::string text = form_ ? form_->runtime().services().missingPageText : std::string();
  b->setHtml(QStringLiteral("<p style='font-family:sans-serif'>%1<br><tt>%2</tt></p>")
                 .arg(QString::fromStdString(text).toHtmlEscaped(),
                      QFile::decodeName(QByteArray::fromStdString(nativePath)).toHtmlEscaped()));
}

void FormWidget::focusText(TextBox& box) {
  QLineEdit* e = lineEdit(box);
  e->setFocus(Qt::OtherFocusReason);
}

void FormWidget::startMove() {
  // The window system's move runs until the button is released; asking for it again
  // (each mouse move of the press does) would start a second move after the release.
  if (!leftDown_ || moveStarted_) return;
  moveStarted_ = true;
  if (host_.startSystemMove(*this)) return;
  // No window manager to move us: follow the pointer until the button is released.
  manualMove_ = true;
  move(pointer_ - grabOffset_);
}

void FormWidget::updateCursor(float x, float y) {
  Control* c = form_->hitTest(x, y);
  if (c && !c->pointer().empty())
    setCursor(host_.cursorFor(*c));
  else
    unsetCursor();
}

void FormWidget::mousePressEvent(QMouseEvent* e) {
  if (!form_) return;
  if (e->button() == Qt::LeftButton) {
    leftDown_ = true;
    moveStarted_ = manualMove_ = false;
    grabOffset_ = e->globalPosition().toPoint() - pos();
  }
  QPointF p = e->position();
  host_.runtime().mouseDown(*form_, float(p.x()) * kTwipsPerPixel, float(p.y()) * kTwipsPerPixel, buttonOf(e->button()),
                            shiftState(e->modifiers()));
}

void FormWidget::mouseMoveEvent(QMouseEvent* e) {
  if (!form_) return;
  if (!(e->buttons() & Qt::LeftButton)) leftDown_ = manualMove_ = false;  // a release we did not see
  pointer_ = e->globalPosition().toPoint();
  if (manualMove_) {
    move(pointer_ - grabOffset_);
    return;
  }
  QPointF p = e->position();
  float x = float(p.x()) * kTwipsPerPixel, y = float(p.y()) * kTwipsPerPixel;
  updateCursor(x, y);
  host_.runtime().mouseMove(*form_, x, y, buttonState(e->buttons()), shiftState(e->modifiers()));
}

void FormWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) leftDown_ = manualMove_ = false;
  if (!form_) return;
  QPointF p = e->position();
  host_.runtime().mouseUp(*form_, float(p.x()) * kTwipsPerPixel, float(p.y()) * kTwipsPerPixel, buttonOf(e->button()),
                          shiftState(e->modifiers()));
}

void FormWidget::closeEvent(QCloseEvent* e) {
  // The window stays: a close request from the desktop (a window manager's close, Alt+F4)
  // takes the window's own way out, which unloads it or not. It runs once this event has
  // returned, as its way out may open modal windows.
  e->ignore();
  auto request = [this] {
    if (form_) host_.runtime().requestClose(*form_);
  };
  QMetaObject::invokeMethod(this, request, Qt::QueuedConnection);
}

}  // namespace forms::qt
