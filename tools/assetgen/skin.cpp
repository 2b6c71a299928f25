// Window art: each window is drawn once as a whole (title tab, neck, body) in window
// coordinates; its background picture is that drawing with pure white outside the outline,
// and the pictures of its image controls are cut from the same drawing, so they join up
// seamlessly. Also the button icons, the banner frames, the cursors and the window icon.
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <functional>
#include <vector>

#include "chrome/art_panels.h"
#include "chrome/web_links.h"
#include "common.h"

namespace assetgen {
namespace {

constexpr int kMargin = 12;  // drawing reaches past the window, as some controls do
const QColor kGold(232, 190, 92);
const QColor kNearWhite(0xFE, 0xFE, 0xFE);

struct Crop {
  const char* control;
  QRect box;  // window coordinates
};

struct WindowSpec {
  const char* form;
  QSize size;
  int tabWidth;  // 0: no tab, the body is the whole window
  int bodyTop;
  QRect neck;
  QString title;
  std::vector<Crop> crops;
  // The panel beneath every other control. Its crop would be drawn over the very same
  // pixels of the window's art, so it has none and the window holds that art once.
  const char* panel;
  std::function<void(QPainter&)> extra;
};

QFont font(const char* family, int px, bool bold, bool italic = false) {
  QFont f(family);
  f.setPixelSize(px);
  f.setBold(bold);
  f.setItalic(italic);
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

// The largest font up to `px` in which `text` fits `width`.
QFont fitted(const char* family, int px, bool bold, bool italic, const QString& text, double width) {
  QFont f = font(family, px, bold, italic);
  while (px > 6 && QFontMetricsF(f).horizontalAdvance(text) > width) f.setPixelSize(--px);
  return f;
}

QPainterPath outlineOf(const WindowSpec& s) {
  QPainterPath p;
  p.setFillRule(Qt::WindingFill);
  if (s.tabWidth > 0) {
    p.addRoundedRect(QRectF(0, 0, s.tabWidth, 22), 9, 9);
    p.addRect(QRectF(s.neck));
  }
  p.addRoundedRect(QRectF(0, s.bodyTop, s.size.width(), s.size.height() - s.bodyTop), 18, 18);
  return p.simplified();
}

// The faint tessellation of the window bodies: offset rows of small diamonds.
void bodyPattern(QPainter& p, const QRectF& r) {
  p.save();
  p.setClipRect(r);
  p.setPen(QPen(QColor(120, 140, 255, 28), 1));
  for (double y = r.top(); y < r.bottom() + 18; y += 18)
    for (double x = r.left() + (int((y - r.top()) / 18) % 2) * 12; x < r.right() + 24; x += 24) {
      QPolygonF d;
      d << QPointF(x, y - 9) << QPointF(x + 12, y) << QPointF(x, y + 9) << QPointF(x - 12, y);
      p.drawPolygon(d);
    }
  p.restore();
}

void drawWindow(QPainter& p, const WindowSpec& s, const QPainterPath& outline) {
  const QRectF body(0, s.bodyTop, s.size.width(), s.size.height() - s.bodyTop);
  QLinearGradient g(0, s.bodyTop, 0, s.size.height());
  g.setColorAt(0, QColor(38, 34, 92));
  g.setColorAt(0.5, QColor(22, 24, 64));
  g.setColorAt(1, QColor(12, 14, 38));
  QPainterPath bodyPath;
  bodyPath.addRoundedRect(body, 18, 18);
  p.fillPath(bodyPath, g);
  bodyPattern(p, body);
  if (s.tabWidth > 0) {
    QPainterPath tab;
    tab.addRoundedRect(QRectF(0, 0, s.tabWidth, 22), 9, 9);
    QLinearGradient tg(0, 0, s.tabWidth, 0);
    tg.setColorAt(0, QColor(110, 40, 150));
    tg.setColorAt(1, QColor(40, 80, 190));
    p.fillPath(tab, tg);
    QLinearGradient gloss(0, 0, 0, 22);
    gloss.setColorAt(0, QColor(255, 255, 255, 70));
    gloss.setColorAt(0.5, QColor(255, 255, 255, 10));
    gloss.setColorAt(1, QColor(0, 0, 0, 40));
    p.fillPath(tab, gloss);
    // the neck: a gold hanger with a small jewel
    QLinearGradient ng(s.neck.left(), 0, s.neck.right(), 0);
    ng.setColorAt(0, kGold.darker(150));
    ng.setColorAt(0.5, kGold.lighter(125));
    ng.setColorAt(1, kGold.darker(150));
    p.fillRect(QRectF(s.neck.left() + 3, 14, s.neck.width() - 6, s.bodyTop - 10), ng);
    QRadialGradient jewel(QPointF(s.neck.center().x() - 1, 16), 6);
    jewel.setColorAt(0, QColor(255, 170, 170));
    jewel.setColorAt(1, QColor(170, 10, 40));
    p.setPen(QPen(kGold.darker(170), 1));
    p.setBrush(jewel);
    p.drawEllipse(QPointF(s.neck.center().x() + 0.5, 16), 5.5, 5.5);
    p.setFont(font("DejaVu Serif", 14, true, true));
    p.setPen(QColor(30, 10, 40, 160));
    const QRectF textBox(s.neck.right() + 8, 0, s.tabWidth - s.neck.right() - 14, 22);
    p.drawText(textBox.translated(1, 1), Qt::AlignVCenter | Qt::AlignLeft, s.title);
    p.setPen(QColor(255, 226, 140));
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, s.title);
  }
  if (s.extra) s.extra(p);
  p.setBrush(Qt::NoBrush);
  QLinearGradient border(0, 0, s.size.width(), s.size.height());
  border.setColorAt(0, kGold.lighter(120));
  border.setColorAt(1, kGold.darker(160));
  p.setPen(QPen(QBrush(border), 2.5));
  p.drawPath(outline);
}

void makeWindow(const WindowSpec& s) {
  const QPainterPath outline = outlineOf(s);
  const int cw = s.size.width() + 2 * kMargin, ch = s.size.height() + 2 * kMargin;

  // Which pixels belong to the window: a hard-edged fill, the same test the region makes.
  QImage mask(cw, ch, QImage::Format_Grayscale8);
  mask.fill(0);
  {
    QPainter mp(&mask);
    mp.translate(kMargin, kMargin);
    mp.fillPath(outline, Qt::white);
  }
  QImage art(cw, ch, QImage::Format_ARGB32);
  art.fill(QColor(12, 14, 38));
  {
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate(kMargin, kMargin);
    drawWindow(p, s, outline);
  }
  auto inside = [&](int x, int y) { return qGray(mask.pixel(x, y)) > 127; };

  QImage bg(s.size, QImage::Format_RGB32);
  for (int y = 0; y < s.size.height(); ++y)
    for (int x = 0; x < s.size.width(); ++x) {
      QRgb c = art.pixel(x + kMargin, y + kMargin) | 0xFF000000u;
      if (!inside(x + kMargin, y + kMargin))
        c = qRgb(255, 255, 255);
      else if ((c & 0xFFFFFFu) == 0xFFFFFFu)
        c = kNearWhite.rgb();  // white would be cut away
      bg.setPixel(x, y, c);
    }
  savePng(bg, QString("Data/Skin/%1.png").arg(s.form));

  for (const Crop& c : s.crops) {
    QImage img(c.box.size(), QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const int ax = std::clamp(c.box.x() + x + kMargin, 0, cw - 1);
        const int ay = std::clamp(c.box.y() + y + kMargin, 0, ch - 1);
        img.setPixel(x, y, inside(ax, ay) ? (art.pixel(ax, ay) | 0xFF000000u) : 0u);
      }
    savePng(img, QString("Data/Skin/%1_%2.png").arg(s.form, c.control));
  }
  QFile::remove(g_programDir + QString("/Data/Skin/%1_%2.png").arg(s.form, s.panel));  // an earlier build's
}

// ------------------------------------------------------------------ icons

QImage canvas(int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  return img;
}

// A round glossy button face of `diameter` pixels centred at `centre` on a transparent
// canvas of `size`; `draw` adds the symbol in a 32-unit coordinate system over the face.
QImage roundButton(QSize size, QPointF centre, double diameter, QColor base,
                   const std::function<void(QPainter&)>& draw) {
  QImage img = canvas(size.width(), size.height());
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(centre.x() - diameter / 2, centre.y() - diameter / 2);
  p.scale(diameter / 32.0, diameter / 32.0);
  QRadialGradient g(QPointF(12, 10), 22);
  g.setColorAt(0, base.lighter(160));
  g.setColorAt(0.6, base);
  g.setColorAt(1, base.darker(200));
  p.setPen(QPen(kGold.darker(130), 1.6));
  p.setBrush(g);
  p.drawEllipse(QPointF(16, 16), 14.5, 14.5);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 60));
  p.drawEllipse(QRectF(8, 4, 16, 9));
  draw(p);
  return img;
}

QImage roundButton(int size, QColor base, const std::function<void(QPainter&)>& draw) {
  return roundButton(QSize(size, size), QPointF(size / 2.0, size / 2.0), size, base, draw);
}

void arrowSymbol(QPainter& p, bool right) {
  QPolygonF a;
  a << QPointF(8, 13) << QPointF(16, 13) << QPointF(16, 8) << QPointF(25, 16) << QPointF(16, 24) << QPointF(16, 19)
    << QPointF(8, 19);
  if (!right)
    for (QPointF& pt : a) pt.setX(32 - pt.x());
  p.setPen(QPen(QColor(90, 50, 0), 1));
  p.setBrush(QColor(255, 250, 230));
  p.drawPolygon(a);
}

void makeIcons() {
  const QColor green(40, 160, 70), blue(40, 90, 200), red(200, 40, 50), orange(230, 140, 20);
  auto play = [](QPainter& p) {
    QPolygonF t;
    t << QPointF(12, 8.5) << QPointF(24, 16) << QPointF(12, 23.5);
    p.setPen(QPen(QColor(10, 60, 20), 1));
    p.setBrush(QColor(255, 250, 230));
    p.drawPolygon(t);
  };
  auto help = [](QPainter& p) {
    p.setPen(QColor(255, 250, 230));
    p.setFont(font("DejaVu Serif", 22, true));
    p.drawText(QRectF(0, 1, 32, 31), Qt::AlignCenter, "?");
  };
  auto exitSym = [](QPainter& p) {  // a power sign
    p.setPen(QPen(QColor(255, 250, 230), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(9, 10, 14, 14), 120 * 16, 300 * 16);
    p.drawLine(QPointF(16, 7), QPointF(16, 16));
  };
  auto stop = [](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 250, 230));
    p.drawRoundedRect(QRectF(10.5, 10.5, 11, 11), 1.5, 1.5);
  };
  auto restart = [](QPainter& p) {
    p.setPen(QPen(QColor(255, 250, 230), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(9, 9, 14, 14), 60 * 16, 280 * 16);
    QPolygonF head;
    head << QPointF(19, 5.5) << QPointF(24.5, 10.5) << QPointF(17.5, 12.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 250, 230));
    p.drawPolygon(head);
  };
  // The menu's Play, Help and Exit buttons: pictures of their control boxes (Help's box is
  // 48 x 40), each face drawn where it leaves the caption below the box clear, all three
  // of one size. Their captions start 24, 38 and 32 pixels below the boxes' tops.
  constexpr double kMenuFace = 24;
  const struct {
    const char* control;
    const char* helpName;
    QSize box;
    double captionRow;  // first pixel row of the box that the caption covers
    QColor base;
    std::function<void(QPainter&)> symbol;
  } menuButtons[] = {{"Image2", "play", {32, 32}, 24, green, play},
                     {"Image4", "help", {48, 40}, 38, blue, help},
                     {"Image7", "exit", {32, 32}, 32, red, exitSym}};
  for (const auto& b : menuButtons) {
    const QPointF centre(b.box.width() / 2.0, b.captionRow - kMenuFace / 2 - 0.5);
    savePng(roundButton(b.box, centre, kMenuFace, b.base, b.symbol), QString("Data/Skin/Form2_%1.png").arg(b.control));
    // The help page shows each button whole at the arrows' size.
    savePng(roundButton(32, b.base, b.symbol), QString("Data/html/img/%1.png").arg(b.helpName));
  }
  savePng(roundButton(32, orange, [](QPainter& p) { arrowSymbol(p, true); }), "Data/Skin/Form2_Image6.png");
  savePng(roundButton(32, orange, [](QPainter& p) { arrowSymbol(p, false); }), "Data/Skin/Form2_Image5.png");
  savePng(roundButton(32, blue, [](QPainter& p) { arrowSymbol(p, false); }), "Data/Skin/Form1_Image4.png");
  savePng(roundButton(32, red, stop), "Data/Skin/Form1_Image3.png");
  savePng(roundButton(32, green, restart), "Data/Skin/Form1_Image2.png");

  // The window icon: a little board of coloured tiles with the bottom-right cell empty.
  for (int size : {48, 32, 16}) {
    QImage img = canvas(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 48.0, size / 48.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 28, 80));
    p.drawRoundedRect(QRectF(1, 1, 46, 46), 7, 7);
    for (int k = 0; k < 8; ++k) {
      const int cx = k % 3, cy = k / 3;
      QLinearGradient g(0, 4 + cy * 14, 0, 16 + cy * 14);
      g.setColorAt(0, hsv(0.05 + k * 0.11, 0.75, 1));
      g.setColorAt(1, hsv(0.05 + k * 0.11, 0.9, 0.7));
      p.setBrush(g);
      p.drawRoundedRect(QRectF(4 + cx * 14, 4 + cy * 14, 12.5, 12.5), 2.5, 2.5);
    }
    p.setPen(QPen(kGold, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(1, 1, 46, 46), 7, 7);
    p.end();
    savePng(img, QString("Data/Skin/icon_%1.png").arg(size));
  }
}

void makeCursors() {
  {  // the game window's pointer: a red arrow with a white outline, tip at (0, 0)
    QImage img = canvas(32, 32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF a;
    a << QPointF(1, 1) << QPointF(1, 22) << QPointF(6.5, 17) << QPointF(10.5, 26) << QPointF(14.5, 24.5)
      << QPointF(10.5, 15.5) << QPointF(18, 15.5);
    p.setPen(QPen(QColor(255, 255, 255), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(QColor(220, 20, 30));
    p.drawPolygon(a);
    p.end();
    savePng(img, "Data/Skin/cursor_arrow.png");
  }
  {  // the menu buttons' pointer: a gold sight, aimed by its centre
    QImage img = canvas(32, 32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 20, 0), 4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(16, 16), 9, 9);
    p.setPen(QPen(kGold.lighter(115), 2));
    p.drawEllipse(QPointF(16, 16), 9, 9);
    for (auto [x1, y1, x2, y2] :
         {std::array<double, 4>{16, 1, 16, 9}, {16, 23, 16, 31}, {1, 16, 9, 16}, {23, 16, 31, 16}}) {
      p.setPen(QPen(QColor(40, 20, 0), 4, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
      p.setPen(QPen(kGold.lighter(115), 2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 20, 30));
    p.drawEllipse(QPointF(16, 16), 2.2, 2.2);
    p.end();
    savePng(img, "Data/Skin/cursor_menu.png");
  }
  {  // the Close labels' pointer: a small round "x" button, centred
    QImage img = roundButton(32, QColor(200, 40, 50), [](QPainter& p) {
      p.setPen(QPen(QColor(255, 250, 230), 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(11, 11), QPointF(21, 21));
      p.drawLine(QPointF(21, 11), QPointF(11, 21));
    });
    savePng(img, "Data/Skin/cursor_close.png");
  }
}

// ------------------------------------------------------------------ banner

QImage bannerFrame(QSize size, bool partnerA, int variant) {
  QImage img(size, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF r(0, 0, size.width(), size.height());
  QLinearGradient g(0, 0, size.width(), size.height());
  if (partnerA) {
    g.setColorAt(0, variant ? QColor(20, 110, 60) : QColor(240, 250, 220));
    g.setColorAt(1, variant ? QColor(10, 60, 40) : QColor(160, 220, 120));
  } else {
    g.setColorAt(0, variant ? QColor(250, 200, 60) : QColor(60, 20, 110));
    g.setColorAt(1, variant ? QColor(230, 110, 30) : QColor(150, 40, 140));
  }
  p.fillRect(r, g);
  const QColor ink = partnerA ? (variant ? QColor(240, 255, 200) : QColor(20, 90, 40))
                              : (variant ? QColor(60, 10, 60) : QColor(255, 230, 120));
  // emblem on the left: a flower for the garden, a note for the music shop
  p.setPen(Qt::NoPen);
  const QPointF e(17, size.height() / 2.0);
  if (partnerA) {
    for (int k = 0; k < 6; ++k) {
      p.setBrush(hsv(0.9 + k * 0.03, 0.7, 1));
      p.drawEllipse(e + QPointF(std::cos(k * M_PI / 3), std::sin(k * M_PI / 3)) * 6.5, 5, 5);
    }
    p.setBrush(QColor(250, 210, 40));
    p.drawEllipse(e, 4.5, 4.5);
  } else {
    p.setBrush(ink);
    p.drawEllipse(e + QPointF(-4, 7), 5, 3.8);
    p.drawEllipse(e + QPointF(7, 4), 5, 3.8);
    p.setPen(QPen(ink, 2));
    p.drawLine(e + QPointF(0.5, 7), e + QPointF(0.5, -10));
    p.drawLine(e + QPointF(11.5, 4), e + QPointF(11.5, -13));
    p.setPen(QPen(ink, 3.5));
    p.drawLine(e + QPointF(0.5, -10), e + QPointF(11.5, -13));
  }
  p.setPen(ink);
  const QString name = partnerA ? (variant ? "Garden Art" : "Pixel Garden") : (variant ? "Free Tunes!" : "TuneBox");
  QString addr = partnerA ? WebLinks::PartnerSiteA : WebLinks::PartnerSiteB;
  addr.remove("https://").remove("www.").remove('/');
  const QRectF nameBox(31, 2, size.width() - 33, size.height() * 0.58);
  const QRectF addrBox(31, size.height() * 0.55, size.width() - 33, size.height() * 0.42);
  p.setFont(fitted("DejaVu Sans Condensed", 13, true, variant == 1, name, nameBox.width()));
  p.drawText(nameBox, Qt::AlignCenter, name);
  p.setFont(fitted("DejaVu Sans Condensed", 9, false, false, addr, addrBox.width()));
  p.drawText(addrBox, Qt::AlignCenter, addr);
  p.setPen(QPen(kGold, 1.5));
  p.setBrush(Qt::NoBrush);
  p.drawRect(r.adjusted(0.75, 0.75, -0.75, -0.75));
  return img;
}

void makeBanner() {
  savePng(bannerFrame({100, 35}, true, 0), "Data/Skin/Form1_Ind1.png");
  savePng(bannerFrame({102, 37}, false, 0), "Data/Skin/Form1_Ind2.png");
  savePng(bannerFrame({100, 35}, true, 1), "Data/Skin/Form1_Ind3.png");
  savePng(bannerFrame({102, 37}, false, 1), "Data/Skin/Form1_Ind4.png");
  savePng(bannerFrame({102, 37}, false, 0), "Data/Skin/Form1_ImgBanner.png");
}

// A recessed area of a window body, behind boards and previews.
void well(QPainter& p, QRectF r) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, QColor(6, 8, 24, 200));
  g.setColorAt(1, QColor(20, 22, 60, 160));
  p.setPen(QPen(QColor(120, 110, 200, 120), 1));
  p.setBrush(g);
  p.drawRoundedRect(r, 6, 6);
}

// The wells of a window, where its captions are laid.
void wells(QPainter& p, const char* form) {
  for (const forms::PixelRect& r : ArtPanels::Of(form))
    well(p, QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top));
}

}  // namespace

void makeSkin() {
  const std::vector<WindowSpec> windows = {
      {"Form2",
       {352, 273},
       300,
       29,
       QRect(36, 18, 20, 14),
       "Tessaly Puzzle",
       {{"Image3", QRect(-2, -2, 363, 22)}, {"Image8", QRect(36, 7, 20, 23)}},
       "Image1",
       [](QPainter& p) { wells(p, "Form2"); }},
      {"Form3",
       {466, 336},
       364,
       36,
       QRect(35, 18, 20, 20),
       "Tessaly Puzzle - Help",
       {{"Image1", QRect(-1, 0, 366, 22)}, {"Image3", QRect(35, 15, 20, 23)}},
       "Image2",
       [](QPainter& p) { wells(p, "Form3"); }},
      {"Form4",
       {360, 294},
       326,
       33,
       QRect(35, 18, 20, 17),
       "Records & About",
       {{"Image1", QRect(-2, 0, 329, 22)}, {"Image3", QRect(35, 13, 20, 23)}},
       "Image2",
       [](QPainter& p) { wells(p, "Form4"); }},
      {"Form1",
       {684, 494},
       368,
       38,
       QRect(35, 18, 20, 22),
       "Tessaly Puzzle",
       {{"Image5", QRect(-2, 0, 371, 22)}, {"Image6", QRect(35, 16, 20, 23)}},
       "Image1",
       [](QPainter& p) {
         wells(p, "Form1");
         // the product's address, under the link label
         p.setFont(font("DejaVu Sans", 11, true));
         p.setPen(QColor(140, 220, 255));
         QFont f = p.font();
         f.setUnderline(true);
         p.setFont(f);
         p.drawText(QRectF(392, 471, 257, 16), Qt::AlignRight | Qt::AlignVCenter, WebLinks::ProductSite);
       }},
      {"Form5",
       {416, 95},
       0,
       0,
       QRect(),
       QString(),
       {},
       "Image1",
       [](QPainter& p) {
         Rng r(55);
         for (int i = 0; i < 60; ++i) {  // confetti
           p.setPen(Qt::NoPen);
           p.setBrush(hsv(r.uniform(), 0.7, 1, 0.55));
           p.drawEllipse(QPointF(r.range(0, 416), r.range(0, 95)), 1.6, 1.6);
         }
       }},
  };
  for (const WindowSpec& w : windows) makeWindow(w);
  makeIcons();
  makeCursors();
  makeBanner();
}

}  // namespace assetgen
