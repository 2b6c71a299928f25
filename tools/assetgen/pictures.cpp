// The 24 puzzle pictures. Each is drawn once at twice the size of its "Big" form and scaled
// down to the three files; every scene has horizons, objects and gradients, and a fine grain
// over the whole picture, so that no two tiles of a board look alike.
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <complex>
#include <functional>
#include <future>
#include <iterator>
#include <vector>

#include "board/picture_numbers.h"
#include "common.h"

namespace assetgen {
namespace {

using Stops = std::vector<std::pair<double, QColor>>;

// Wraps a painter on an image so scenes can place shapes in fractions of the picture: x in parts
// of the width, y in parts of the height. The painter starts with antialiasing and no pen, so
// shapes are filled without outlines. A scene that sets a pen for lines restores Qt::NoPen
// afterwards, so later fills stay unoutlined.
struct Canvas {
  // Refers to the caller's image, so the Canvas must not outlive it; the painter below draws into
  // it from construction until the Canvas is destroyed.
  QImage& img;
  QPainter p;
  // Pixel width and height, read once; every fractional helper multiplies by these.
  double w, h;
  explicit Canvas(QImage& i) : img(i), p(&i), w(i.width()), h(i.height()) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
  }
  // Maps fractions to pixels; on the 776 by 582 normal master, at(0.5, 0.5) is (388, 291).
  QPointF at(double fx, double fy) const { return {fx * w, fy * h}; }
  // All four values are fractions: x and the width scale by w, y and the height by h.
  QRectF rect(double x, double y, double rw, double rh) const { return {x * w, y * h, rw * w, rh * h}; }
  // The gradient runs from the rectangle's top edge to its bottom edge, so each stop position is a
  // share of r's height, not of the picture's.
  void vgrad(QRectF r, const Stops& stops) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    for (auto& [t, c] : stops) g.setColorAt(t, c);
    p.fillRect(r, g);
  }
  // The gradient radius and both ellipse radii scale by the width alone, so discs stay round in
  // pixels on either picture shape; a rad of 0.11 on the 776-pixel-wide master is about 85 pixels.
  // The brush is left set to this gradient afterwards.
  void disc(double fx, double fy, double rad, const QColor& inner, const QColor& outer) {
    QRadialGradient g(at(fx, fy), rad * w);
    g.setColorAt(0, inner);
    g.setColorAt(1, outer);
    p.setBrush(g);
    p.drawEllipse(at(fx, fy), rad * w, rad * w);
  }
  // Positions are fractions, with y between the bands y0 and y1 of the height, but the radius is
  // in pixels, from r.range(0.4, maxR). Each star takes several numbers from r, so changing n
  // shifts every random value drawn later in the same picture.
  void stars(Rng& r, int n, double y0, double y1, double maxR = 1.6) {
    for (int i = 0; i < n; ++i) {
      double x = r.uniform() * w, y = r.range(y0, y1) * h, rad = r.range(0.4, maxR);
      p.setBrush(hsv(r.range(0.55, 0.7), r.range(0, 0.3), 1.0, r.range(0.5, 1.0)));
      p.drawEllipse(QPointF(x, y), rad, rad);
    }
  }
  // A filled band below a noisy ridge line: mountains, hills, dunes.
  void ridge(double baseY, double amp, double freq, uint32_t seed, const QBrush& brush, int oct = 4) {
    // Starts at the bottom-left corner, walks 201 samples of a noisy line across the width, then
    // closes through the bottom-right corner, so everything under the ridge down to the bottom
    // edge is filled. The seed is an argument rather than a draw from Rng, so a ridge keeps its
    // shape when other random draws change.
    QPainterPath path;
    path.moveTo(0, h);
    const int n = 200;
    for (int i = 0; i <= n; ++i) {
      double fx = double(i) / n;
      // The noise is shifted off 0.5 and doubled before scaling by amp, so a sample of 0.5 sits
      // exactly at baseY; with baseY 0.6, amp 0.04 and a sample of 0.75, y is 0.6 - 0.04 * 0.5 =
      // 0.58. Smaller y is higher on screen, so larger noise raises the ridge, and freq sets how
      // many noise units span the width.
      double y = baseY - amp * (fbm(fx * freq, 0.5, seed, oct) - 0.5) * 2;
      path.lineTo(fx * w, y * h);
    }
    path.lineTo(w, h);
    path.closeSubpath();
    p.fillPath(path, brush);
  }
  // Returns a brush in pixel coordinates spanning the fractions y0 to y1; with Qt's default pad
  // spread, anything filled above y0 or below y1 takes the end colours.
  QLinearGradient vlin(double y0, double y1, const QColor& a, const QColor& b) const {
    QLinearGradient g(0, y0 * h, 0, y1 * h);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    return g;
  }
};

// Fine brightness variation, so that no area of a picture is a flat fill.
void grain(QImage& img, uint32_t seed, double amount) {
  // Scales each pixel's three channels by one factor k taken from noise, capping at 255; with
  // amount 0.05 and a sample of 0.7, k is 1.02 and a red of 200 becomes 204. Dividing the pixel
  // coordinates by 23 sets the grain's feature size in pixels of the master, so the grain shrinks
  // with the scaled files.
  const int w = img.width(), h = img.height();
  for (int y = 0; y < h; ++y) {
    // Reading the scan line as QRgb relies on the 32-bit RGB format that renderPicture creates.
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      double k = 1 + amount * (fbm(x / 23.0, y / 23.0, seed, 3) - 0.5) * 2;
      QRgb c = line[x];
      // qRgb writes an opaque alpha, which matches Format_RGB32.
      line[x] = qRgb(int(std::min(255.0, qRed(c) * k)), int(std::min(255.0, qGreen(c) * k)),
                     int(std::min(255.0, qBlue(c) * k)));
    }
  }
}

// A soft light from the upper left, warm on the left and cool on the right: it keeps the tiles
// of an even sky or sea, and the mirrored tiles of a symmetric pattern, telling apart.
void light(QImage& img) {
  // u and v run from about -0.5 to 0.5 across pixel centres.
  const int w = img.width(), h = img.height();
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    const double v = (y + 0.5) / h - 0.5;
    for (int x = 0; x < w; ++x) {
      const double u = (x + 0.5) / w - 0.5;
      // Brightness factor: about 1.18 at the top-left corner, 1.06 at the centre and about 0.94 at
      // the bottom-right corner.
      const double k = 1.06 - 0.16 * u - 0.08 * v;
      const QRgb c = line[x];
      // Red gains up to 0.025 at the left edge, where u is -0.5, and blue up to 0.025 at the
      // right, on top of each channel scaled into the 0 to 1 range that rgbf takes.
      line[x] = rgbf(qRed(c) / 255.0 * k + 0.05 * -u, qGreen(c) / 255.0 * k, qBlue(c) / 255.0 * k + 0.05 * u);
    }
  }
}

// Draws three stacked triangles whose base is at fy and whose height is size, in fractions;
// horizontal sizes scale by the width and vertical ones by the height. Tiers widen downward: k = 0
// spans fy - size to fy - 0.45 size with half-width 0.18 size, and k = 2 spans fy - 0.44 size to
// fy + 0.05 size with half-width 0.30 size. The trunk, from fy - 0.2 size to fy, is filled first
// so the foliage covers its top.
void pine(Canvas& c, double fx, double fy, double size, const QColor& col) {
  QPainterPath t;
  for (int k = 0; k < 3; ++k) {
    double top = fy - size * (1.0 - k * 0.28), base = fy - size * (0.45 - k * 0.25);
    double half = size * (0.18 + k * 0.06);
    t.moveTo(fx * c.w, top * c.h);
    t.lineTo((fx + half) * c.w, base * c.h);
    t.lineTo((fx - half) * c.w, base * c.h);
    t.closeSubpath();
  }
  c.p.fillRect(QRectF((fx - size * 0.025) * c.w, (fy - size * 0.2) * c.h, size * 0.05 * c.w, size * 0.2 * c.h),
               QColor(70, 45, 25));
  c.p.fillPath(t, col);
}

// ---------------------------------------------------------------- Normal pictures (4x3)

void sunsetSea(QImage& img, Rng& r) {
  // Sky per pixel: glow decays with distance from the sun's centre (0.62, 0.52), with v squeezed
  // by 0.8; at a distance of 0.2 glow is exp(-0.7), about 0.5.
  shade(img, [](double u, double v) {  // sky brightest around the sun
    const double glow = std::exp(-std::hypot(u - 0.62, (v - 0.52) * 0.8) * 3.5);
    // t reaches 1 at v = 0.62, where the sea starts, so the sky is warmest along the horizon; rows
    // below it are covered by the sea gradient.
    const double t = v / 0.62;
    return rgbf(0.16 + 0.8 * t + 0.2 * glow, 0.08 + 0.45 * t * t + 0.35 * glow, 0.35 - 0.1 * t + 0.1 * glow);
  });
  Canvas c(img);
  // These draws are the first taken from r, so their count fixes the random values every later
  // element of this picture receives.
  for (int i = 0; i < 5; ++i) {  // thin evening clouds
    const double y = r.range(0.1, 0.4), x = r.range(0, 0.8);
    c.p.fillRect(c.rect(x, y, r.range(0.1, 0.25), 0.008 + r.uniform() * 0.01), QColor(255, 170, 150, 110));
  }
  // The sun's lower part is hidden by the ridge and sea drawn after it: its 85-pixel radius
  // reaches about 0.67 of the 582-pixel height.
  c.disc(0.62, 0.52, 0.11, QColor(255, 250, 200), QColor(255, 170, 60));
  // This dark band around 0.6, with fixed seed 11, forms the far shore in front of the sun.
  c.ridge(0.6, 0.04, 3, 11, QColor(90, 40, 80));
  c.vgrad(c.rect(0, 0.62, 1, 0.38), {{0, QColor(230, 120, 70)}, {0.3, QColor(120, 50, 100)}, {1, QColor(20, 15, 60)}});
  // Forty strips from y 0.63 down to about 0.98, each wider than the last and fading: alpha goes
  // from 170 to 170 - 39 * 3 = 53, so it stays positive.
  for (int i = 0; i < 40; ++i) {  // the sun's path on the water
    double y = 0.63 + i * 0.009, half = 0.02 + i * 0.004 * r.range(0.5, 1.3);
    c.p.fillRect(c.rect(0.62 - half, y, 2 * half, 0.003), QColor(255, 220, 140, 170 - i * 3));
  }
  // sailing boat
  QPainterPath hull;
  // Hull: a trapezoid with the wide deck at 0.7 narrowing to the keel at 0.75.
  hull.moveTo(c.at(0.18, 0.7));
  hull.lineTo(c.at(0.36, 0.7));
  hull.lineTo(c.at(0.33, 0.75));
  hull.lineTo(c.at(0.21, 0.75));
  hull.closeSubpath();
  c.p.fillPath(hull, QColor(40, 20, 40));
  QPainterPath sail;
  // Main sail: a right triangle aft of the mast, from 0.35 down to just above the deck.
  sail.moveTo(c.at(0.27, 0.35));
  sail.lineTo(c.at(0.27, 0.69));
  sail.lineTo(c.at(0.35, 0.69));
  sail.closeSubpath();
  c.p.fillPath(sail, c.vlin(0.35, 0.69, QColor(255, 230, 200), QColor(230, 140, 120)));
  QPainterPath jib;
  jib.moveTo(c.at(0.265, 0.4));
  jib.lineTo(c.at(0.265, 0.69));
  jib.lineTo(c.at(0.2, 0.69));
  jib.closeSubpath();
  c.p.fillPath(jib, QColor(250, 200, 170));
  // A 3-pixel pen for the mast line and the bird curves.
  c.p.setPen(QPen(QColor(50, 20, 50), 3));
  c.p.drawLine(c.at(0.27, 0.33), c.at(0.27, 0.7));
  for (int i = 0; i < 7; ++i) {  // birds
    double x = r.range(0.05, 0.95) * c.w, y = r.range(0.08, 0.35) * c.h, s = r.range(6, 14);
    QPainterPath b;
    b.moveTo(x - s, y);
    b.quadTo(x - s / 2, y - s / 2, x, y);
    b.quadTo(x + s / 2, y - s / 2, x + s, y);
    c.p.drawPath(b);
  }
  // Restores the Canvas rule of no outline.
  c.p.setPen(Qt::NoPen);
  // The grain seed and amount are per-picture constants, independent of r.
  grain(img, 1, 0.05);
}

// Draws back to front: sky, clouds, snowy range, green hills, lake, shore, pines, flowers; each
// later fill covers what it overlaps.
void alpineLake(QImage& img, Rng& r) {
  Canvas c(img);
  c.vgrad(c.rect(0, 0, 1, 0.6), {{0, QColor(40, 110, 200)}, {1, QColor(170, 215, 245)}});
  // Each cloud is five soft discs in a row 0.03 apart, every other one dropped by 0.015, fading to
  // transparent.
  for (int i = 0; i < 6; ++i) {
    double x = r.range(0.05, 0.95), y = r.range(0.06, 0.25);
    for (int k = 0; k < 5; ++k)
      c.disc(x + (k - 2) * 0.03, y + (k % 2) * 0.015, 0.035, QColor(255, 255, 255, 230), QColor(230, 240, 250, 0));
  }
  // A mid stop at 0.35 of the gradient puts grey between the white peaks and the blue-grey base.
  QLinearGradient snow = c.vlin(0.12, 0.55, QColor(250, 250, 255), QColor(90, 100, 130));
  snow.setColorAt(0.35, QColor(150, 150, 175));
  // Five octaves make the peaks jagged; with amp 0.22 around 0.36 they can rise as high as 0.14.
  c.ridge(0.36, 0.22, 3.5, 21, snow, 5);
  // The hills fill to the bottom edge; the lake drawn next covers them below 0.6.
  c.ridge(0.5, 0.1, 5, 22, c.vlin(0.35, 0.6, QColor(70, 110, 90), QColor(40, 80, 60)));
  // lake with the mountains mirrored faintly
  c.vgrad(c.rect(0, 0.6, 1, 0.4), {{0, QColor(90, 150, 190)}, {1, QColor(20, 60, 110)}});
  // Sixty faint light strokes scattered over the lake surface.
  for (int i = 0; i < 60; ++i)
    c.p.fillRect(c.rect(r.uniform(), 0.62 + r.uniform() * 0.36, r.range(0.02, 0.08), 0.003), QColor(220, 240, 255, 90));
  c.ridge(0.92, 0.04, 4, 23, c.vlin(0.85, 1, QColor(90, 160, 60), QColor(50, 110, 40)));
  // Fourteen trees spaced 0.072 apart from 0.02, each nudged by up to 0.01, with their bases on
  // the shore around 0.6.
  for (int i = 0; i < 14; ++i)
    pine(c, 0.02 + i * 0.072 + r.range(-0.01, 0.01), r.range(0.6, 0.63), r.range(0.12, 0.2),
         QColor(20, 70 + r.below(40), 40));
  // Fifty 3-pixel dots of random hue in the bottom tenth, on the near shore.
  for (int i = 0; i < 50; ++i) {
    c.p.setBrush(hsv(r.uniform(), 0.7, 1));
    c.p.drawEllipse(c.at(r.uniform(), r.range(0.9, 1)), 3, 3);
  }
  grain(img, 2, 0.05);
}

// Draws sky and stars, the moon, a skyline of buildings with lit windows, then the river, the
// bridge and its lamps over it.
void cityNight(QImage& img, Rng& r) {
  Canvas c(img);
  c.vgrad(c.rect(0, 0, 1, 0.7), {{0, QColor(5, 5, 30)}, {0.7, QColor(30, 30, 90)}, {1, QColor(90, 50, 120)}});
  c.stars(r, 160, 0, 0.45);
  c.disc(0.16, 0.17, 0.06, QColor(255, 255, 230), QColor(230, 220, 170));
  c.disc(0.185, 0.15, 0.05, QColor(30, 30, 80, 0), QColor(30, 30, 80, 0));
  // Buildings are laid from the left edge until x reaches 1; each takes a width from 0.05 to 0.11
  // plus a 0.004 gap, so there are roughly nine to nineteen, and the last may run past the edge
  // and be cut off.
  double x = 0;
  int k = 0;
  while (x < 1) {
    double bw = r.range(0.05, 0.11), top = r.range(0.25, 0.55);
    // Every fifth building from the third (k = 2, 7, 12, ...) is a tower with its top at 0.12 to
    // 0.2; the first top draw is still made, so the random sequence is the same either way.
    if (k % 5 == 2) top = r.range(0.12, 0.2);
    QColor body = hsv(r.range(0.6, 0.75), 0.4, r.range(0.15, 0.3));
    c.p.fillRect(c.rect(x, top, bw, 0.7 - top), c.vlin(top, 0.7, body.lighter(130), body));
    // Window grid: rows every 0.03 from just below the top down to 0.67, columns every 0.018
    // inside the building, each lit only when r.uniform() is below 0.55, in a warm hue.
    for (double wy = top + 0.02; wy < 0.67; wy += 0.03)
      for (double wx = x + 0.008; wx < x + bw - 0.01; wx += 0.018)
        if (r.uniform() < 0.55)
          c.p.fillRect(c.rect(wx, wy, 0.009, 0.015), hsv(r.range(0.1, 0.16), r.range(0.3, 0.8), 1));
    // Same condition as the tower choice, so only towers carry the antenna and its red light.
    if (k % 5 == 2) {  // antenna with a red light
      c.p.fillRect(c.rect(x + bw / 2 - 0.002, top - 0.06, 0.004, 0.06), QColor(120, 120, 140));
      c.disc(x + bw / 2, top - 0.06, 0.006, QColor(255, 60, 60), QColor(255, 0, 0, 0));
    }
    x += bw + 0.004;
    ++k;
  }
  // river with streaks of reflected light
  c.vgrad(c.rect(0, 0.7, 1, 0.3), {{0, QColor(30, 25, 70)}, {1, QColor(5, 5, 25)}});
  // 220 short warm streaks of varying alpha over the river, for reflected windows.
  for (int i = 0; i < 220; ++i)
    c.p.fillRect(c.rect(r.uniform(), r.range(0.71, 0.99), r.range(0.005, 0.03), 0.004),
                 hsv(r.range(0.08, 0.16), 0.6, 1, r.range(0.3, 0.8)));
  // bridge
  c.p.setBrush(QColor(60, 40, 50));
  QPainterPath bridge;
  bridge.addRect(c.rect(0, 0.72, 1, 0.03));
  for (int i = 0; i < 5; ++i) bridge.addRect(c.rect(0.05 + i * 0.22, 0.75, 0.03, 0.1));
  c.p.drawPath(bridge);
  // Twelve lamps along the deck every 0.085 from 0.04, each a small glow fading to transparent.
  for (int i = 0; i < 12; ++i) c.disc(0.04 + i * 0.085, 0.715, 0.006, QColor(255, 230, 150), QColor(255, 200, 80, 0));
  grain(img, 3, 0.04);
}

// Smooth escape-time colouring shared by the two escape fractals.
QRgb escapeColour(double mu, int maxIt, double hue0, double hueSpan) {
  // mu at or past maxIt counts as inside the set and gets one dark colour.
  if (mu >= maxIt) return qRgb(8, 4, 20);
  // The hue advances one hueSpan per 40 units of mu, and saturation ripples with sin(7t).
  double t = mu / 40.0;
  // Value rises with the square root of mu/30, capped at 1: mu = 7.5 gives 0.35 + 0.65 * 0.5 =
  // 0.675, and from mu = 30 on it is full.
  QColor col = hsv(hue0 + hueSpan * t, 0.75 + 0.25 * std::sin(t * 7), 0.35 + 0.65 * clamp01(std::sqrt(mu / 30.0)));
  return col.rgb();
}

// Takes no random numbers and adds no grain, so its pixels depend only on the image size.
void mandelbrot(QImage& img, Rng&) {
  const int maxIt = 120;
  shade(img, [&](double u, double v) {
    // Maps the picture to a window 2.9 wide centred at -0.62 and 2.18 tall; 2.9 / 2.18 matches the
    // 776 by 582 master, so pixels are square in the plane.
    std::complex<double> z0(-0.62 + (u - 0.5) * 2.9, (v - 0.5) * 2.18);
    std::complex<double> z = 0;
    int i = 0;
    // The escape test is at |z| = 16 (norm 256) rather than 2, which keeps the smooth count below
    // stable.
    for (; i < maxIt && std::norm(z) < 256; ++i) z = z * z + z0;
    // Points that never escape in 120 steps get a dim blue shade that varies with the final |z|
    // and with u.
    if (i >= maxIt) {  // inside: a shimmer that follows the orbit's end, never a flat black
      double t = 0.5 + 0.5 * std::sin(std::abs(z) * 9 + u * 4);
      return hsv(0.68 + 0.12 * v, 0.7, 0.18 + 0.25 * t).rgb();
    }
    // Smooth iteration count: the fractional term removes the bands that whole step counts would
    // leave.
    double mu = i + 1 - std::log2(std::log(std::abs(z)));
    // An escaped point has i at most 119 and |z| at least 16, so mu is below about 118.5 and mu *
    // 2.5 stays under 300, below the 480 passed as maxIt: escaped points don't take escapeColour's
    // inside colour. The base hue drifts with u and v.
    return escapeColour(mu * 2.5, maxIt * 4, 0.0 + 0.3 * u + 0.2 * v, 0.9);
  });
}

// Draws sky, clouds, two hill ridges and striped fields, then five striped hot-air balloons with
// ropes and baskets.
void balloons(QImage& img, Rng& r) {
  Canvas c(img);
  // The sky gradient covers the whole picture; hills and fields drawn next cover its lower part.
  c.vgrad(c.rect(0, 0, 1, 1), {{0, QColor(100, 170, 240)}, {0.7, QColor(230, 240, 250)}, {1, QColor(255, 240, 210)}});
  for (int i = 0; i < 5; ++i)
    c.disc(r.uniform(), r.range(0.05, 0.3), 0.06, QColor(255, 255, 255, 200), QColor(255, 255, 255, 0));
  c.ridge(0.72, 0.08, 2, 31, QColor(120, 170, 90));
  c.ridge(0.8, 0.07, 3, 32, c.vlin(0.72, 1, QColor(150, 200, 70), QColor(60, 130, 50)));
  // fields in stripes
  for (int i = 0; i < 9; ++i) {
    QPainterPath f;
    // Nine slanted strips starting 0.12 apart from -0.05, each a parallelogram from the bottom
    // edge up to 0.86, in three alternating yellow-greens at 70 percent alpha.
    double x0 = i * 0.12 - 0.05;
    f.moveTo(c.at(x0, 1));
    f.lineTo(c.at(x0 + 0.1, 0.86));
    f.lineTo(c.at(x0 + 0.17, 0.86));
    f.lineTo(c.at(x0 + 0.09, 1));
    c.p.fillPath(f, hsv(0.15 + 0.05 * (i % 3), 0.6, 0.75, 0.7));
  }
  // x and y place the envelope, s sets its size in parts of the width, hue its colour.
  struct B {
    double x, y, s, hue;
  };
  const B bs[] = {{0.2, 0.3, 0.13, 0.0},
                  {0.52, 0.2, 0.09, 0.6},
                  {0.78, 0.42, 0.15, 0.12},
                  {0.38, 0.55, 0.06, 0.8},
                  {0.9, 0.13, 0.05, 0.33}};
  for (const B& b : bs) {
    // The envelope's width and height both come to 1.5 * s * w pixels, so it is a circle in
    // pixels: for s = 0.13 on the 776-pixel master, about 151 pixels across. Its top sits at y - s
    // of the height.
    QRectF env(c.at(b.x - b.s * 0.75, b.y - b.s), QSizeF(b.s * 1.5 * c.w, b.s * 2 * c.w * 0.75));
    QPainterPath shape;
    shape.addEllipse(env);
    c.p.save();
    // Clipping to the envelope lets the gores and the shine below be plain rectangles.
    c.p.setClipPath(shape);
    // Eight vertical gores, each one pixel wider than an eighth so antialiased edges leave no
    // seams; odd gores are shifted in hue by 0.1 and brighter.
    for (int k = 0; k < 8; ++k)
      c.p.fillRect(QRectF(env.left() + k * env.width() / 8, env.top(), env.width() / 8 + 1, env.height()),
                   hsv(b.hue + (k % 2) * 0.1, 0.85, k % 2 ? 0.95 : 0.8));
    // The shine centre is up and left of the envelope's centre, white there fading to a dark tint
    // at 0.7 of the width.
    QRadialGradient shine(env.center() - QPointF(env.width() * 0.2, env.height() * 0.2), env.width() * 0.7);
    shine.setColorAt(0, QColor(255, 255, 255, 90));
    shine.setColorAt(1, QColor(0, 0, 0, 70));
    c.p.fillRect(env, shine);
    // Drops the clip before the ropes and basket, which lie outside the envelope.
    c.p.restore();
    QPointF bottom(env.center().x(), env.bottom());
    double bw = env.width() * 0.16;
    c.p.setPen(QPen(QColor(80, 60, 40), 1.5));
    // Two ropes from 4 pixels inside the envelope's bottom down to the basket top, 0.2 of the
    // envelope height below it.
    c.p.drawLine(bottom + QPointF(-bw, -4), bottom + QPointF(-bw * 0.8, env.height() * 0.2));
    c.p.drawLine(bottom + QPointF(bw, -4), bottom + QPointF(bw * 0.8, env.height() * 0.2));
    c.p.setPen(Qt::NoPen);
    // Basket: 1.8 times the rope offset wide and 0.12 of the envelope tall, just below the ropes.
    c.p.fillRect(QRectF(bottom + QPointF(-bw * 0.9, env.height() * 0.2), QSizeF(bw * 1.8, env.height() * 0.12)),
                 QColor(140, 90, 40));
  }
  grain(img, 5, 0.04);
}

// Draws a nebula, stars, a banded planet between the back and front halves of its rings, a moon
// and a comet; it adds no grain.
void ringedPlanet(QImage& img, Rng& r) {
  shade(img, [](double u, double v) {
    double n = fbm(u * 3, v * 3, 61, 6);
    double m = fbm(u * 5 + 3, v * 5, 62, 5);
    // neb picks out brighter noise areas through smooth(0.45, 0.8, n), and m splits them between
    // red and blue.
    double neb = smooth(0.45, 0.8, n);
    return rgbf(0.02 + 0.5 * neb * m, 0.02 + 0.15 * neb, 0.08 + 0.55 * neb * (1 - m));
  });
  Canvas c(img);
  c.stars(r, 300, 0, 1, 2.0);
  // Planet centre and radius are in pixels; the radius is 0.2 of the width.
  const QPointF ctr = c.at(0.58, 0.55);
  const double rad = 0.2 * c.w;
  // Draws six concentric elliptic arcs tilted by -18 degrees about the planet centre. Qt measures
  // arc angles in sixteenths of a degree counter-clockwise from three o'clock, so back = true
  // draws 0 to 180 degrees, the upper half, and false draws 180 to 360, the lower half.
  auto ring = [&](bool back) {
    c.p.save();
    c.p.translate(ctr);
    c.p.rotate(-18);
    for (int k = 0; k < 6; ++k) {
      QPen pen(hsv(0.08 + k * 0.02, 0.5, 0.9 - k * 0.08, 0.85), rad * 0.05);
      c.p.setPen(pen);
      c.p.setBrush(Qt::NoBrush);
      // Ring k has half-width 1.4 + 0.09k planet radii, from 1.4 to 1.85, and is flattened to 0.28
      // of that in height.
      double rx = rad * (1.4 + k * 0.09), ry = rx * 0.28;
      c.p.drawArc(QRectF(-rx, -ry, 2 * rx, 2 * ry), back ? 0 : 180 * 16, 180 * 16);
    }
    c.p.restore();
    c.p.setPen(Qt::NoPen);
  };
  // Upper halves first, then the planet, then lower halves: the planet covers the far side of the
  // rings and the near side crosses in front of it.
  ring(true);
  QPainterPath planet;
  planet.addEllipse(ctr, rad, rad);
  c.p.save();
  c.p.setClipPath(planet);
  // Fourteen horizontal bands, each a seventh of the radius tall plus a pixel of overlap, together
  // covering the planet's 2 * rad height; sines vary hue and brightness from band to band.
  for (int k = 0; k < 14; ++k)
    c.p.fillRect(QRectF(ctr.x() - rad, ctr.y() - rad + k * rad / 7, 2 * rad, rad / 7 + 1),
                 hsv(0.06 + 0.03 * std::sin(k * 1.7), 0.55, 0.7 + 0.25 * std::sin(k * 2.3)));
  // Centred up and left with a radius of 1.8 planet radii: a faint highlight at the centre, clear
  // by the middle and near-opaque dark blue toward the far edge, so the lower right falls in
  // shadow. The clip keeps the fill inside the planet.
  QRadialGradient shadow(ctr - QPointF(rad * 0.4, rad * 0.4), rad * 1.8);
  shadow.setColorAt(0, QColor(255, 255, 255, 60));
  shadow.setColorAt(0.5, QColor(0, 0, 0, 0));
  shadow.setColorAt(1, QColor(0, 0, 20, 240));
  c.p.fillRect(planet.boundingRect(), shadow);
  c.p.restore();
  ring(false);
  // A small moon with a crater disc set up and left of its centre.
  c.disc(0.14, 0.22, 0.05, QColor(200, 210, 230), QColor(60, 70, 100));
  c.disc(0.125, 0.205, 0.01, QColor(120, 130, 150), QColor(150, 160, 180));
  // comet
  QLinearGradient tail(c.at(0.9, 0.08), c.at(0.7, 0.25));
  tail.setColorAt(0, QColor(255, 255, 255, 0));
  tail.setColorAt(1, QColor(200, 240, 255, 230));
  c.p.setPen(QPen(QBrush(tail), 6, Qt::SolidLine, Qt::RoundCap));
  c.p.drawLine(c.at(0.92, 0.06), c.at(0.72, 0.24));
  c.p.setPen(Qt::NoPen);
  c.disc(0.72, 0.24, 0.008, QColor(255, 255, 255), QColor(180, 230, 255, 0));
}

// Draws sky and sun, sea and a distant island, a sand ridge with foam, a palm tree, then a parasol
// and towel on the sand.
void tropicalBeach(QImage& img, Rng& r) {
  Canvas c(img);
  // The sky fills the upper half, with the sun in the upper left.
  c.vgrad(c.rect(0, 0, 1, 0.5), {{0, QColor(30, 140, 230)}, {1, QColor(180, 230, 250)}});
  c.disc(0.15, 0.15, 0.07, QColor(255, 255, 210), QColor(255, 220, 80));
  c.vgrad(c.rect(0, 0.5, 1, 0.25), {{0, QColor(20, 110, 180)}, {1, QColor(40, 210, 200)}});
  c.ridge(0.5, 0.03, 2, 71, QColor(60, 120, 80), 3);  // distant island
  c.p.fillRect(c.rect(0, 0.5, 1, 0.5), Qt::transparent);
  c.vgrad(c.rect(0, 0.5, 1, 0.02), {{0, QColor(30, 120, 180)}, {1, QColor(20, 110, 180)}});
  c.ridge(0.78, 0.05, 2.5, 72, c.vlin(0.7, 1, QColor(250, 230, 170), QColor(220, 180, 110)));
  // Thirty white strokes in the band 0.55 to 0.74.
  for (int i = 0; i < 30; ++i)  // foam lines
    c.p.fillRect(c.rect(r.uniform(), r.range(0.55, 0.74), r.range(0.03, 0.1), 0.004), QColor(255, 255, 255, 150));
  // palm tree
  QPainterPath trunk;
  // The trunk is a cubic curve from the sand at 0.95, bending right and back to the crown at
  // (0.72, 0.25), stroked with a round-capped pen 0.025 of the width thick.
  trunk.moveTo(c.at(0.74, 0.95));
  trunk.cubicTo(c.at(0.78, 0.7), c.at(0.8, 0.45), c.at(0.72, 0.25));
  c.p.setPen(QPen(QColor(120, 80, 40), 0.025 * c.w, Qt::SolidLine, Qt::RoundCap));
  c.p.drawPath(trunk);
  for (int i = 0; i < 7; ++i) {
    // Seven fronds fan out at angles from -2.9 to 0.1 radians in steps of 0.5; both tip offsets
    // scale by the width, with an extra 0.08 of the width downward so the fronds droop.
    double a = -2.9 + i * 0.5;
    QPainterPath leaf;
    QPointF base = c.at(0.72, 0.25);
    QPointF tip = base + QPointF(std::cos(a) * 0.22 * c.w, std::sin(a) * 0.15 * c.w + 0.08 * c.w);
    leaf.moveTo(base);
    // The control point sits 0.06 of the width above the frond's midpoint, arching each frond up
    // before it falls to its tip.
    leaf.quadTo(base + (tip - base) * 0.5 + QPointF(0, -0.06 * c.w), tip);
    c.p.setPen(QPen(hsv(0.28 + i * 0.01, 0.8, 0.55 + i * 0.04), 0.018 * c.w, Qt::SolidLine, Qt::RoundCap));
    c.p.drawPath(leaf);
  }
  c.p.setPen(Qt::NoPen);
  // Three coconuts just below the crown.
  for (int i = 0; i < 3; ++i) c.disc(0.71 + i * 0.015, 0.27, 0.012, QColor(140, 100, 40), QColor(80, 50, 20));
  // parasol and towel
  QPainterPath umb;
  // Parasol canopy: a quadratic arch from 0.18 to 0.38, closed by its straight chord.
  umb.moveTo(c.at(0.18, 0.7));
  umb.quadTo(c.at(0.28, 0.55), c.at(0.38, 0.7));
  umb.closeSubpath();
  c.p.fillPath(umb, QColor(230, 50, 60));
  c.p.fillRect(c.rect(0.278, 0.62, 0.005, 0.24), QColor(90, 60, 40));
  // The towel, with a blue stripe drawn over it.
  c.p.fillRect(c.rect(0.32, 0.86, 0.12, 0.05), QColor(250, 200, 40));
  c.p.fillRect(c.rect(0.32, 0.875, 0.12, 0.015), QColor(40, 120, 220));
  grain(img, 7, 0.05);
}

// ---------------------------------------------------------------- Hard pictures (3x5)

void lighthouse(QImage& img, Rng& r) {
  // Draws a dusk sky with stars and a lamp beam, the sea, a cliff with grass, a banded lighthouse
  // with lantern and roof, and the keeper's house.
  Canvas c(img);
  c.vgrad(c.rect(0, 0, 1, 0.6), {{0, QColor(25, 30, 80)}, {0.6, QColor(120, 80, 140)}, {1, QColor(250, 160, 110)}});
  c.stars(r, 80, 0, 0.3);
  // The beam fades from the lamp at (0.6, 0.3) toward the left edge; the triangle below widens
  // from the lamp to span 0.08 to 0.28 at x = 0.
  QLinearGradient beam(c.at(0.6, 0.3), c.at(0, 0.15));
  beam.setColorAt(0, QColor(255, 250, 200, 200));
  beam.setColorAt(1, QColor(255, 250, 200, 0));
  QPainterPath bp;
  bp.moveTo(c.at(0.6, 0.3));
  bp.lineTo(c.at(0, 0.08));
  bp.lineTo(c.at(0, 0.28));
  bp.closeSubpath();
  c.p.fillPath(bp, beam);
  // The sea covers the lower 40 percent; a pink stop at 0.2 carries the sky's glow into the water.
  c.vgrad(c.rect(0, 0.6, 1, 0.4), {{0, QColor(200, 120, 110)}, {0.2, QColor(60, 60, 110)}, {1, QColor(10, 20, 50)}});
  for (int i = 0; i < 80; ++i)
    c.p.fillRect(c.rect(r.uniform(), r.range(0.61, 1), r.range(0.03, 0.1), 0.003), QColor(255, 200, 170, 80));
  // cliff
  QPainterPath cliff;
  // The cliff outline is not closed explicitly; fillPath fills it as though closed back to its
  // start.
  cliff.moveTo(c.at(0.3, 1));
  cliff.lineTo(c.at(0.38, 0.7));
  cliff.lineTo(c.at(0.5, 0.62));
  cliff.lineTo(c.at(0.8, 0.6));
  cliff.lineTo(c.at(1, 0.64));
  cliff.lineTo(c.at(1, 1));
  c.p.fillPath(cliff, c.vlin(0.6, 1, QColor(110, 80, 70), QColor(40, 30, 35)));
  // A strip of grass along the cliff top.
  c.p.fillRect(c.rect(0.48, 0.595, 0.52, 0.02), QColor(60, 110, 60));
  // tower, red and white bands
  QPainterPath tower;
  // Tower: a trapezoid narrowing from 0.14 wide at the base (0.61) to 0.08 at the top (0.32).
  tower.moveTo(c.at(0.55, 0.61));
  tower.lineTo(c.at(0.58, 0.32));
  tower.lineTo(c.at(0.66, 0.32));
  tower.lineTo(c.at(0.69, 0.61));
  tower.closeSubpath();
  c.p.save();
  // With the clip set, the bands and the shading can be plain rectangles wider than the tower.
  c.p.setClipPath(tower);
  // Six bands 0.05 tall from 0.32 to 0.62, red at the top and alternating with white.
  for (int k = 0; k < 6; ++k)
    c.p.fillRect(c.rect(0.5, 0.32 + k * 0.05, 0.3, 0.05), k % 2 ? QColor(245, 240, 230) : QColor(200, 40, 40));
  // A translucent dark rectangle over the tower's right part shades that side.
  c.p.fillRect(c.rect(0.62, 0.3, 0.1, 0.35), QColor(0, 0, 40, 60));
  c.p.restore();
  // Lantern room, then the gallery rail across its base, then the roof peaking at 0.22 and a soft
  // glow over the lantern.
  c.p.fillRect(c.rect(0.57, 0.27, 0.10, 0.05), QColor(255, 240, 150));
  c.p.fillRect(c.rect(0.56, 0.31, 0.12, 0.012), QColor(40, 40, 40));
  QPainterPath roof;
  roof.moveTo(c.at(0.56, 0.27));
  roof.lineTo(c.at(0.62, 0.22));
  roof.lineTo(c.at(0.68, 0.27));
  roof.closeSubpath();
  c.p.fillPath(roof, QColor(160, 30, 30));
  c.disc(0.62, 0.295, 0.04, QColor(255, 255, 220, 220), QColor(255, 240, 150, 0));
  c.p.fillRect(c.rect(0.72, 0.54, 0.12, 0.06), QColor(230, 220, 200));  // keeper's house
  // The house roof, a triangle filled as if closed.
  QPainterPath hr;
  hr.moveTo(c.at(0.71, 0.54));
  hr.lineTo(c.at(0.78, 0.5));
  hr.lineTo(c.at(0.85, 0.54));
  c.p.fillPath(hr, QColor(90, 50, 40));
  c.p.fillRect(c.rect(0.75, 0.56, 0.02, 0.02), QColor(255, 210, 100));
  grain(img, 8, 0.05);
}

// Takes no random numbers and adds no grain.
void julia(QImage& img, Rng&) {
  const int maxIt = 250;
  // The fixed parameter added in z * z + k.
  const std::complex<double> k(-0.8, 0.156);
  shade(img, [&](double u, double v) {
    // A window 1.65 wide and 2.15 tall around the origin; the ratio is close to the 618 by 810
    // portrait master, so pixels come out near square.
    std::complex<double> z((u - 0.5) * 1.65, (v - 0.5) * 2.15);
    int i = 0;
    for (; i < maxIt && std::norm(z) < 256; ++i) z = z * z + k;
    // Points still bounded after 250 steps take mu = maxIt; the others get the smooth count, as in
    // mandelbrot.
    double mu = i >= maxIt ? maxIt : i + 1 - std::log2(std::log(std::abs(z)));
    // mu is scaled by 1.6 first, so bounded points and any with mu above 156.25 reach
    // escapeColour's inside colour.
    QRgb base = escapeColour(mu * 1.6, maxIt, 0.08 + 0.35 * v, 0.6);
    double t = v;  // deep blue at the top to violet at the bottom behind the filaments
    QColor bg = mixColor(QColor(10, 30, 90), QColor(70, 10, 60), t);
    // The blend weight grows with mu up to 12: a point with mu = 6 is half background and half
    // fractal colour, so the fast-escaping outer area shows the blue-to-violet background.
    double a = clamp01(mu / 12.0);
    return mixColor(bg, QColor(base), a).rgb();
  });
}

// Draws a rose window with lead rings and spokes inside a circle, leaded cells elsewhere, then a
// stone frame around a pointed arch; it adds no grain.
void stainedGlass(QImage& img, Rng& r) {
  // Seventy cell centres and colours are drawn before shade runs, so the per-pixel lambda reads
  // fixed lists.
  const int n = 70;
  std::vector<QPointF> seeds;
  std::vector<QColor> cols;
  for (int i = 0; i < n; ++i) {
    double x = r.uniform(), y = r.uniform();
    seeds.emplace_back(x, y);
    // Hue follows distance from the rose centre (0.5, 0.42), so cell colours shift in rings around
    // it, plus a small random offset.
    double d = std::hypot(x - 0.5, (y - 0.42) * 1.3);
    cols.push_back(hsv(d * 1.4 + r.range(-0.05, 0.05), 0.75, 0.55 + 0.4 * r.uniform()));
  }
  // Multiplying vertical differences by height/width measures every distance in parts of the
  // width, so the rose and the cells are round in pixels.
  const double aspect = double(img.height()) / img.width();
  shade(img, [&](double u, double v) {
    // rose window: a ring of petals around the centre, leaded cells elsewhere
    double dx = u - 0.5, dy = (v - 0.42) * aspect;
    double rr = std::hypot(dx, dy), ang = std::atan2(dy, dx);
    // Within radius 0.33 the rose pattern replaces the cells.
    if (rr < 0.33) {
      // cos(12 ang) repeats twelve times around the circle; where its magnitude exceeds 0.97,
      // twice per repeat, a dark lead spoke is drawn, giving 24 spokes.
      double petal = std::cos(ang * 12);
      // ring is the fractional part of 30 rr, so lead circles fall every 1/30 of the width, where
      // ring is within 0.05 of 0 or 1.
      double ring = std::fmod(rr * 30, 1.0);
      // A golden centre boss out to radius 0.06.
      if (rr < 0.06) return rgbf(0.95, 0.8, 0.2);
      if (std::abs(ring - 0.5) > 0.45 || std::abs(petal) > 0.97) return qRgb(25, 20, 20);
      double hue = 0.6 + rr * 1.5 + (petal > 0 ? 0.1 : 0.0);
      // The glass dims toward the rose edge: at rr = 0.3 the value is 0.6 + 0.4 * 0.4 times the
      // petal term; positive petal halves shift in hue by 0.1.
      return hsv(hue, 0.8, 0.6 + 0.4 * (1 - rr * 2) * (0.7 + 0.3 * petal)).rgb();
    }
    // Any distance here is at most hypot(1, aspect), so the first seed replaces the starting value
    // of 9.
    double best = 9, second = 9;
    int bi = 0;
    // Tracks the nearest and second-nearest seed distances, with bi the nearest seed's index.
    for (int i = 0; i < n; ++i) {
      double d = std::hypot(u - seeds[i].x(), (v - seeds[i].y()) * aspect);
      if (d < best) {
        second = best;
        best = d;
        bi = i;
      } else if (d < second)
        second = d;
    }
    // A pixel nearly equidistant from its two nearest seeds lies on a cell border and is lead; so
    // is a ring 0.012 wide around the rose at radius 0.335.
    if (second - best < 0.006 || std::abs(rr - 0.335) < 0.006) return qRgb(25, 20, 20);
    QColor col = cols[bi];
    // Brightness varies with noise and falls by 1.2 times the distance to the cell's seed, so each
    // pane is brightest near its seed.
    double light = 0.8 + 0.4 * fbm(u * 9, v * 9, 101, 3) - 0.3 * best * 4;
    return rgbf(col.redF() * light, col.greenF() * light, col.blueF() * light);
  });
  // Painted over the finished glass once shade has filled every pixel.
  Canvas c(img);  // gothic arch frame
  QPainterPath outside;
  outside.addRect(0, 0, c.w, c.h);
  QPainterPath arch;
  arch.moveTo(c.at(0.06, 1));
  arch.lineTo(c.at(0.06, 0.3));
  arch.quadTo(c.at(0.06, 0.04), c.at(0.5, 0.02));
  arch.quadTo(c.at(0.94, 0.04), c.at(0.94, 0.3));
  arch.lineTo(c.at(0.94, 1));
  arch.closeSubpath();
  // The frame is the whole picture minus the pointed arch, filled with a stone gradient; the arch
  // outline is then stroked 5 pixels wide.
  c.p.fillPath(outside.subtracted(arch), c.vlin(0, 1, QColor(150, 130, 110), QColor(80, 65, 55)));
  c.p.setPen(QPen(QColor(40, 30, 25), 5));
  c.p.drawPath(arch);
}

// Draws water with light shafts, a sandy floor, seaweed, coral, six fish and rising bubbles; it
// adds no grain.
void underwater(QImage& img, Rng& r) {
  shade(img, [](double u, double v) {
    // Slanted light shafts: the sine makes diagonal stripes, (1 - v) fades them with depth,
    // negative parts become 0 and the cube narrows the bright bands before scaling by 0.25.
    double ray = std::pow(std::max(0.0, std::sin((u * 6 + v * 1.5) * 3.1) * (1 - v)), 3) * 0.25;
    double caust = fbm(u * 8, v * 8, 111, 3) * 0.1;
    // Green and blue also darken with depth, since both carry a (1 - v) term.
    return rgbf(0.02 + ray + caust * 0.3, 0.35 * (1 - v) + 0.15 + ray + caust, 0.55 * (1 - v) + 0.3 + ray);
  });
  Canvas c(img);
  // A sandy floor around 0.9.
  c.ridge(0.9, 0.05, 3, 112, c.vlin(0.8, 1, QColor(220, 200, 140), QColor(160, 130, 80)));
  for (int i = 0; i < 9; ++i) {  // seaweed
    // Nine stems about 0.11 apart, each a cubic swaying left then right, with a random tip height
    // and a pen width in pixels.
    double x = 0.05 + i * 0.11 + r.range(-0.02, 0.02);
    QPainterPath s;
    s.moveTo(c.at(x, 0.95));
    s.cubicTo(c.at(x - 0.05, 0.8), c.at(x + 0.05, 0.7), c.at(x + r.range(-0.04, 0.04), r.range(0.55, 0.75)));
    c.p.setPen(QPen(hsv(0.3 + r.range(-0.05, 0.05), 0.7, 0.5), r.range(6, 12), Qt::SolidLine, Qt::RoundCap));
    c.p.drawPath(s);
  }
  c.p.setPen(Qt::NoPen);
  for (int i = 0; i < 6; ++i) {  // coral
    double x = r.range(0.05, 0.95);
    QColor col = hsv(r.range(0.9, 1.05), 0.7, 0.9);
    // Each coral is twelve overlapping discs in a clump, each lighter at its centre.
    for (int k = 0; k < 12; ++k)
      c.disc(x + r.range(-0.06, 0.06), r.range(0.82, 0.92), r.range(0.015, 0.035), col.lighter(130), col);
  }
  struct F {
    double x, y, s, hue;
    bool left;
  };
  // Six fish at fixed places; left marks those mirrored to face left.
  const F fish[] = {{0.3, 0.2, 0.12, 0.1, false},    {0.7, 0.35, 0.09, 0.55, true},  {0.25, 0.5, 0.1, 0.95, true},
                    {0.72, 0.62, 0.14, 0.15, false}, {0.45, 0.75, 0.07, 0.8, false}, {0.85, 0.12, 0.06, 0.3, true}};
  for (const F& f : fish) {
    c.p.save();
    // The fish is drawn around its own origin with the head toward +x; scale(-1, 1) mirrors the
    // whole fish for the left-facing ones.
    c.p.translate(c.at(f.x, f.y));
    if (f.left) c.p.scale(-1, 1);
    // s is the fish's length scale in pixels, a part of the width.
    double s = f.s * c.w;
    QPainterPath tail;
    // Tail triangle behind the body, from -0.4 s back to -0.75 s.
    tail.moveTo(-s * 0.4, 0);
    tail.lineTo(-s * 0.75, -s * 0.25);
    tail.lineTo(-s * 0.75, s * 0.25);
    tail.closeSubpath();
    c.p.fillPath(tail, hsv(f.hue, 0.9, 0.8));
    QLinearGradient body(0, -s * 0.3, 0, s * 0.3);
    body.setColorAt(0, hsv(f.hue, 0.9, 1));
    body.setColorAt(1, hsv(f.hue + 0.05, 0.5, 0.7));
    c.p.setBrush(body);
    c.p.drawEllipse(QPointF(0, 0), s * 0.5, s * 0.28);
    // Two translucent white stripes across the body.
    for (int k = 0; k < 2; ++k)
      c.p.fillRect(QRectF(-s * 0.15 + k * s * 0.2, -s * 0.26, s * 0.06, s * 0.52), QColor(255, 255, 255, 140));
    c.p.setBrush(QColor(255, 255, 255));
    // Eye white, then a smaller black pupil slightly forward of its centre.
    c.p.drawEllipse(QPointF(s * 0.28, -s * 0.06), s * 0.07, s * 0.07);
    c.p.setBrush(QColor(0, 0, 0));
    c.p.drawEllipse(QPointF(s * 0.3, -s * 0.06), s * 0.035, s * 0.035);
    // Undoes the translation and mirror before the next fish.
    c.p.restore();
  }
  // Bubbles get a pale 1.5-pixel outline and a translucent fill.
  c.p.setPen(QPen(QColor(220, 245, 255, 200), 1.5));
  c.p.setBrush(QColor(200, 240, 255, 60));
  for (int i = 0; i < 40; ++i) {
    double rad = r.range(2, 8);
    // Bubbles fall into three columns at 0.55, 0.65 and 0.75 by i % 3, each jittered by up to
    // 0.05, with radii in pixels.
    c.p.drawEllipse(c.at(0.55 + r.range(-0.05, 0.05) + (i % 3) * 0.1, r.range(0.02, 0.8)), rad, rad);
  }
}

// Draws one segment from from along ang, then, unless depth is 0, two shorter children turned left
// and right; at depth 0 it records the end point in tips. A call with depth d draws 2^(d+1) - 1
// segments and adds 2^d tips, so depth 8 gives 511 segments and 256 tips. The left subtree is
// drawn wholly before the right, which fixes the order of random draws.
void branch(Canvas& c, QPointF from, double ang, double len, int depth, Rng& r, std::vector<QPointF>& tips) {
  QPointF to = from + QPointF(std::cos(ang) * len, std::sin(ang) * len);
  // The line width in pixels shrinks with depth: 22.4 pixels for the trunk at depth 8, and at
  // least 1 pixel at the tips.
  c.p.setPen(QPen(QColor(70, 45, 30), std::max(1.0, depth * 2.8), Qt::SolidLine, Qt::RoundCap));
  c.p.drawLine(from, to);
  if (depth == 0) {
    tips.push_back(to);
    return;
  }
  // Children turn by r.range(0.25, 0.55) radians and keep r.range(0.68, 0.8) of the parent's
  // length.
  branch(c, to, ang - r.range(0.25, 0.55), len * r.range(0.68, 0.8), depth - 1, r, tips);
  branch(c, to, ang + r.range(0.25, 0.55), len * r.range(0.68, 0.8), depth - 1, r, tips);
}

// Draws sky and two hill ridges, a recursive tree with leaf clusters on its tips, falling and
// fallen leaves, and a bench.
void autumnTree(QImage& img, Rng& r) {
  Canvas c(img);
  c.vgrad(c.rect(0, 0, 1, 0.75), {{0, QColor(80, 150, 220)}, {1, QColor(250, 220, 170)}});
  c.ridge(0.7, 0.04, 2, 121, QColor(150, 140, 170));
  c.ridge(0.78, 0.05, 3, 122, c.vlin(0.7, 1, QColor(200, 160, 60), QColor(120, 80, 30)));
  std::vector<QPointF> tips;
  // The trunk starts at (0.5, 0.86) and points up, since -π/2 is upward with y growing down; its
  // length of 0.2 of the height is 162 pixels on the 810-pixel portrait master.
  branch(c, c.at(0.5, 0.86), -M_PI / 2, 0.2 * c.h, 8, r, tips);
  // Clears the pen branch left set, so the leaves are unoutlined.
  c.p.setPen(Qt::NoPen);
  // Four leaf blobs around each tip, 1024 in all, offset by up to 14 pixels, in reds to oranges.
  for (const QPointF& t : tips)
    for (int k = 0; k < 4; ++k) {
      c.p.setBrush(hsv(r.range(0.0, 0.13), 0.9, r.range(0.6, 1.0), 0.85));
      c.p.drawEllipse(t + QPointF(r.range(-14, 14), r.range(-14, 14)), r.range(5, 11), r.range(4, 8));
    }
  for (int i = 0; i < 70; ++i) {  // falling and fallen leaves
    c.p.setBrush(hsv(r.range(0.0, 0.14), 0.9, r.range(0.6, 1.0)));
    // The first thirty leaves hang in the air between 0.5 and 0.85; the other forty lie on the
    // ground below 0.86.
    double y = i < 30 ? r.range(0.5, 0.85) : r.range(0.86, 1.0);
    c.p.drawEllipse(c.at(r.uniform(), y), 6, 3.5);
  }
  // a bench on the right
  c.p.fillRect(c.rect(0.68, 0.84, 0.22, 0.015), QColor(110, 70, 40));
  // Seat at 0.84 and back rail at 0.81, then two dark legs.
  c.p.fillRect(c.rect(0.68, 0.81, 0.22, 0.012), QColor(110, 70, 40));
  c.p.fillRect(c.rect(0.70, 0.855, 0.01, 0.04), QColor(50, 50, 50));
  c.p.fillRect(c.rect(0.87, 0.855, 0.01, 0.04), QColor(50, 50, 50));
  grain(img, 12, 0.05);
}

// Draws a nebula with stars, the Earth's limb with its glow, a moon, and a tilted rocket with its
// flame; it adds no grain.
void rocket(QImage& img, Rng& r) {
  shade(img, [](double u, double v) {
    const double neb = smooth(0.5, 0.85, fbm(u * 3 + 7, v * 3, 131, 5));
    // Red nebula glow is weighted to the left by (1 - u) and blue to the right by u; blue also
    // grows toward the bottom.
    return rgbf(0.01 + 0.45 * neb * (1 - u), 0.01 + 0.06 * v + 0.1 * neb * u, 0.06 + 0.3 * v + 0.4 * neb * u);
  });
  Canvas c(img);
  // Stars only in the upper 80 percent; the Earth covers the bottom.
  c.stars(r, 260, 0, 0.8, 2.0);
  // Earth's limb at the bottom
  QPointF ec = c.at(0.5, 1.55);
  // The Earth's centre is 1.55 of the height down, well below the picture, with a radius of 0.75
  // of the height, so only its top shows, as a curved limb from 0.8 of the height down.
  double er = 0.75 * c.h;
  QRadialGradient atm(ec, er * 1.05);
  // The glow disc has radius 1.05 er; its gradient stays opaque blue out to 0.94 of that, about
  // 0.987 er, then fades to clear at 1.05 er, leaving a thin rim just outside the Earth, which is
  // drawn next over the rest.
  atm.setColorAt(0.94, QColor(80, 170, 255, 255));
  atm.setColorAt(1.0, QColor(80, 170, 255, 0));
  c.p.setBrush(atm);
  c.p.drawEllipse(ec, er * 1.05, er * 1.05);
  QPainterPath earth;
  earth.addEllipse(ec, er, er);
  c.p.save();
  // Clipping to the Earth disc lets the ocean be a plain rectangle from 0.75 down, and keeps the
  // land and cloud discs inside the limb.
  c.p.setClipPath(earth);
  c.p.fillRect(QRectF(0, c.h * 0.75, c.w, c.h * 0.25), c.vlin(0.78, 1, QColor(30, 110, 200), QColor(10, 40, 110)));
  for (int i = 0; i < 8; ++i)
    c.disc(r.uniform(), r.range(0.82, 1.0), r.range(0.05, 0.12), QColor(60, 140, 60), QColor(90, 130, 50, 0));
  for (int i = 0; i < 12; ++i)
    c.disc(r.uniform(), r.range(0.8, 1.0), r.range(0.02, 0.06), QColor(255, 255, 255, 180), QColor(255, 255, 255, 0));
  c.p.restore();
  // A moon with two crater discs.
  c.disc(0.8, 0.12, 0.08, QColor(240, 240, 230), QColor(160, 160, 170));
  c.disc(0.78, 0.1, 0.015, QColor(150, 150, 160), QColor(180, 180, 190));
  c.disc(0.83, 0.15, 0.02, QColor(150, 150, 160), QColor(180, 180, 190));
  // rocket, tilted, with its flame
  c.p.save();
  // Rocket coordinates are local: origin at (0.42, 0.42), rotated 20 degrees clockwise on screen,
  // nose toward -y; s is 0.12 of the height.
  c.p.translate(c.at(0.42, 0.42));
  c.p.rotate(20);
  double s = 0.12 * c.h;
  QPainterPath flame;
  // Flame: a quadratic from the nozzle edges at 0.9 s bulging toward its control point at 2.4 s,
  // filled with a gradient that is transparent by 2.2 s.
  flame.moveTo(-s * 0.22, s * 0.9);
  flame.quadTo(0, s * 2.4, s * 0.22, s * 0.9);
  QLinearGradient fg(0, s * 0.9, 0, s * 2.2);
  fg.setColorAt(0, QColor(255, 255, 200));
  fg.setColorAt(0.4, QColor(255, 160, 40));
  fg.setColorAt(1, QColor(255, 40, 0, 0));
  c.p.fillPath(flame, fg);
  // Flame, fins, body and window are drawn in that order, so the body covers the inner fin edges
  // and the flame's top.
  QPainterPath fins;
  fins.moveTo(-s * 0.3, s * 0.3);
  fins.lineTo(-s * 0.6, s * 0.95);
  fins.lineTo(s * 0.6, s * 0.95);
  fins.lineTo(s * 0.3, s * 0.3);
  c.p.fillPath(fins, QColor(200, 40, 50));
  QPainterPath body;
  body.moveTo(0, -s * 1.2);
  // Body: two mirrored cubics from the nose at -1.2 s to a base 0.56 s wide at 0.9 s.
  body.cubicTo(s * 0.45, -s * 0.7, s * 0.35, s * 0.6, s * 0.28, s * 0.9);
  body.lineTo(-s * 0.28, s * 0.9);
  body.cubicTo(-s * 0.35, s * 0.6, -s * 0.45, -s * 0.7, 0, -s * 1.2);
  // A horizontal gradient with its brightest stop left of centre.
  QLinearGradient bg(-s * 0.4, 0, s * 0.4, 0);
  bg.setColorAt(0, QColor(170, 175, 190));
  bg.setColorAt(0.4, QColor(250, 250, 252));
  bg.setColorAt(1, QColor(120, 125, 140));
  c.p.fillPath(body, bg);
  c.p.setBrush(QColor(40, 90, 160));
  // The window is filled blue and ringed by a 3-pixel grey pen; restore then undoes the rotation
  // and the pen is cleared.
  c.p.setPen(QPen(QColor(200, 200, 210), 3));
  c.p.drawEllipse(QPointF(0, -s * 0.3), s * 0.14, s * 0.14);
  c.p.restore();
  c.p.setPen(Qt::NoPen);
}

// Takes no random numbers and adds no grain.
void opArt(QImage& img, Rng&) {
  const double aspect = double(img.height()) / img.width();
  shade(img, [&](double u, double v) {
    // A spiral centred at (0.35, 0.3); the aspect factor keeps it round in pixels.
    double x = u - 0.35, y = (v - 0.3) * aspect;
    double rr = std::hypot(x, y), a = std::atan2(y, x);
    // sin(60 rr - 6 a) is constant along spirals, giving six arms winding around the centre.
    double spiral = std::sin(rr * 60 - a * 6);
    double x2 = u - 0.7, y2 = (v - 0.75) * aspect;
    double r2 = std::hypot(x2, y2);
    // Concentric rings around (0.7, 0.75).
    double rings = std::sin(r2 * 80);
    // The product's sign flips wherever either pattern crosses zero, giving a moiré of bright and
    // dark cells: bright cells use value 0.95, dark ones 0.25 rising to 0.4 toward the right.
    double t = spiral * rings;
    QColor col = hsv(rr * 0.8 + v * 0.3, 0.85, t > 0 ? 0.95 : 0.25 + 0.15 * u);
    return col.rgb();
  });
}

// Draws a still life: striped wall and window, wooden table, seven flowers on stems from a vase,
// leaves, the vase over them and an apple; it takes no random numbers but adds grain.
void flowerVase(QImage& img, Rng&) {
  Canvas c(img);
  c.vgrad(c.rect(0, 0, 1, 0.7), {{0, QColor(240, 225, 190)}, {1, QColor(200, 170, 130)}});
  for (int i = 0; i < 10; ++i)  // wallpaper stripes
    c.p.fillRect(c.rect(i * 0.1 + 0.03, 0, 0.02, 0.7), QColor(180, 140, 110, 70));
  // Window frame first, then the glass gradient inset within it, then mullions crossing at 0.765
  // and 0.225.
  c.p.fillRect(c.rect(0.62, 0.08, 0.3, 0.3), QColor(120, 80, 50));  // window
  c.vgrad(c.rect(0.64, 0.1, 0.26, 0.26), {{0, QColor(90, 160, 230)}, {1, QColor(200, 230, 250)}});
  c.p.fillRect(c.rect(0.765, 0.1, 0.01, 0.26), QColor(120, 80, 50));
  c.p.fillRect(c.rect(0.64, 0.225, 0.26, 0.01), QColor(120, 80, 50));
  c.vgrad(c.rect(0, 0.7, 1, 0.3), {{0, QColor(150, 80, 50)}, {1, QColor(80, 40, 25)}});  // table
  // Eight thin grain lines across the table.
  for (int i = 0; i < 8; ++i) c.p.fillRect(c.rect(0, 0.72 + i * 0.035, 1, 0.004), QColor(60, 30, 20, 90));
  struct S {
    double x, y, hue;
  };
  // Seven blooms with fixed positions and hues.
  const S flowers[] = {{0.3, 0.18, 0.0}, {0.45, 0.12, 0.13}, {0.58, 0.2, 0.85}, {0.22, 0.32, 0.6},
                       {0.5, 0.3, 0.05}, {0.38, 0.25, 0.75}, {0.65, 0.34, 0.16}};
  for (const S& f : flowers) {
    QPainterPath stem;
    // Every stem starts at (0.45, 0.58) inside the vase mouth; a control point halfway across at
    // height 0.45 bends it.
    stem.moveTo(c.at(0.45, 0.58));
    stem.quadTo(c.at((0.45 + f.x) / 2, 0.45), c.at(f.x, f.y));
    c.p.setPen(QPen(QColor(50, 120, 40), 4));
    c.p.drawPath(stem);
    c.p.setPen(Qt::NoPen);
    QPointF ctr = c.at(f.x, f.y);
    for (int k = 0; k < 8; ++k) {
      // Eight petals 45 degrees apart, with 3 f.x added so each flower is turned differently.
      // Petal centres sit 0.035 of the width from the flower centre with radius 0.03 of the width,
      // so neighbouring petals overlap.
      double a = k * M_PI / 4 + f.x * 3;
      // Odd petals are brighter.
      c.p.setBrush(hsv(f.hue, 0.8, 0.8 + 0.2 * (k % 2)));
      c.p.drawEllipse(ctr + QPointF(std::cos(a), std::sin(a)) * 0.035 * c.w, 0.03 * c.w, 0.03 * c.w);
    }
    c.disc(f.x, f.y, 0.025, QColor(255, 230, 80), QColor(180, 110, 20));
  }
  for (int i = 0; i < 6; ++i) {  // leaves
    c.p.setBrush(QColor(60, 140, 50));
    // Leaves alternate left and right of 0.45, moving outward by 20 percent per step and up by
    // 0.02.
    c.p.drawEllipse(c.at(0.45 + (i % 2 ? 0.08 : -0.08) * (1 + i * 0.2), 0.5 - i * 0.02), 0.05 * c.w, 0.018 * c.w);
  }
  // Drawn after stems and leaves so it hides their lower ends: a mouth from 0.38 to 0.52 at 0.55,
  // bulging sides, and a base from 0.36 to 0.54 at 0.78.
  QPainterPath vase;
  vase.moveTo(c.at(0.38, 0.55));
  vase.lineTo(c.at(0.52, 0.55));
  vase.cubicTo(c.at(0.5, 0.6), c.at(0.62, 0.68), c.at(0.54, 0.78));
  vase.lineTo(c.at(0.36, 0.78));
  vase.cubicTo(c.at(0.28, 0.68), c.at(0.4, 0.6), c.at(0.38, 0.55));
  // Only x matters for this horizontal gradient; the light stop at 0.35 puts a highlight left of
  // the vase's centre.
  QLinearGradient vg(c.at(0.3, 0), c.at(0.6, 0));
  vg.setColorAt(0, QColor(20, 60, 140));
  vg.setColorAt(0.35, QColor(90, 160, 230));
  vg.setColorAt(1, QColor(10, 30, 90));
  c.p.fillPath(vase, vg);
  // A translucent gold band around the vase.
  c.p.fillRect(c.rect(0.34, 0.66, 0.22, 0.02), QColor(250, 200, 60, 200));
  c.p.setBrush(QColor(230, 60, 50));  // an apple beside the vase
  c.p.drawEllipse(c.at(0.75, 0.78), 0.06 * c.w, 0.055 * c.w);
  c.p.fillRect(c.rect(0.748, 0.735, 0.006, 0.02), QColor(90, 60, 30));
  grain(img, 15, 0.05);
}

// Draws aurora curtains over a dark sky, stars, a snowy range, a lake with green reflections,
// pines and a lit tent.
void aurora(QImage& img, Rng& r) {
  shade(img, [](double u, double v) {
    double base = v * 0.25;
    double curtain = 0;
    // Three curtains whose bright edge cy waves across the width around 0.18, 0.28 and 0.38.
    for (int k = 0; k < 3; ++k) {
      double cy = 0.18 + k * 0.1 + 0.06 * std::sin(u * (5 + k * 2) + k);
      double d = v - cy;
      // The streak noise varies with u only, the second coordinate being a constant per curtain,
      // so it makes vertical rays.
      double streak = 0.6 + 0.4 * fbm(u * 40, k * 3.0, 131 + k, 2);
      // On the larger-v side the glow decays slowly, exp(-14 d), and drops to 60 percent beyond
      // 0.2; on the other side it falls steeply: at d = 0.05 the first gives about 0.50, at d =
      // -0.05 the second about 0.018.
      if (d > 0)
        curtain += std::exp(-d * 14) * streak * (d < 0.2 ? 1 : 0.6);
      else
        curtain += std::exp(d * 80) * streak;
    }
    // The curtains add where they overlap, then the sum is scaled and capped at 1.
    curtain = clamp01(curtain * 0.55);
    // A purple tint only above v = 0.25, stronger toward the top.
    double purple = clamp01((0.25 - v) * 3) * curtain;
    return rgbf(0.02 + purple * 0.6, 0.03 + base * 0.3 + curtain * 0.85, 0.1 + base + curtain * 0.45 + purple * 0.4);
  });
  Canvas c(img);
  c.stars(r, 150, 0, 0.6);
  QLinearGradient snow = c.vlin(0.45, 0.75, QColor(230, 240, 255), QColor(60, 80, 120));
  // A snowy range with five octaves of detail around 0.58.
  c.ridge(0.58, 0.12, 3, 132, snow, 5);
  c.vgrad(c.rect(0, 0.72, 1, 0.28), {{0, QColor(40, 90, 90)}, {1, QColor(5, 15, 30)}});  // lake
  // Green streaks on the lake for the aurora's reflection.
  for (int i = 0; i < 60; ++i)
    c.p.fillRect(c.rect(r.uniform(), r.range(0.73, 0.98), r.range(0.03, 0.12), 0.003), QColor(120, 255, 170, 70));
  // Sixteen dark pines at random places along the shore.
  for (int i = 0; i < 16; ++i) pine(c, r.uniform(), r.range(0.72, 0.75), r.range(0.08, 0.14), QColor(5, 20, 20));
  c.p.setBrush(QColor(230, 120, 40));  // a tent with a warm light
  // Tent triangle from 0.62 to 0.78, peaking at 0.66, filled with a warm gradient.
  QPainterPath tent;
  tent.moveTo(c.at(0.62, 0.73));
  tent.lineTo(c.at(0.7, 0.66));
  tent.lineTo(c.at(0.78, 0.73));
  tent.closeSubpath();
  c.p.fillPath(tent, c.vlin(0.66, 0.73, QColor(255, 200, 90), QColor(200, 90, 30)));
  grain(img, 16, 0.04);
}

// Draws sky and clouds, a green hill, a castle of curtain wall and three towers with gate, a
// winding path and meadow flowers.
void castle(QImage& img, Rng& r) {
  Canvas c(img);
  c.vgrad(c.rect(0, 0, 1, 0.7), {{0, QColor(60, 130, 220)}, {1, QColor(200, 230, 250)}});
  for (int i = 0; i < 5; ++i) {
    double x = r.uniform(), y = r.range(0.05, 0.25);
    for (int k = 0; k < 4; ++k)
      c.disc(x + k * 0.04, y + (k % 2) * 0.01, 0.05, QColor(255, 255, 255, 220), QColor(255, 255, 255, 0));
  }
  c.ridge(0.62, 0.08, 2, 171, c.vlin(0.5, 1, QColor(120, 190, 80), QColor(40, 110, 40)));
  QColor stone(180, 170, 150), dark(120, 110, 100);
  auto tower = [&](double x, double w, double top, double hue) {
    c.p.fillRect(c.rect(x, top, w, 0.6 - top), c.vlin(top, 0.6, stone, dark));
    // Merlons start at offsets 0, 0.4 w and 0.8 w and are w/5 wide, so the last ends flush with
    // the tower's right side.
    for (int k = 0; k < 3; ++k) c.p.fillRect(c.rect(x + k * w / 2.5, top - 0.015, w / 5, 0.016), stone);
    QPainterPath roof;
    roof.moveTo(c.at(x - 0.01, top - 0.01));
    // The roof peaks 0.12 above the top, with eaves overhanging by 0.01 on both sides.
    roof.lineTo(c.at(x + w / 2, top - 0.12));
    roof.lineTo(c.at(x + w + 0.01, top - 0.01));
    c.p.fillPath(roof, hsv(hue, 0.7, 0.7));
    // The pole runs from top - 0.17 to top - 0.12, just above the roof peak, and the flag points
    // right from its head.
    c.p.fillRect(c.rect(x + w / 2 - 0.002, top - 0.17, 0.004, 0.05), QColor(60, 60, 60));
    QPainterPath flag;
    flag.moveTo(c.at(x + w / 2, top - 0.17));
    flag.lineTo(c.at(x + w / 2 + 0.06, top - 0.155));
    flag.lineTo(c.at(x + w / 2, top - 0.14));
    c.p.fillPath(flag, hsv(hue + 0.5, 0.9, 0.9));
    // Windows every 0.08 from top + 0.04 down to 0.55, centred in the tower.
    for (double wy = top + 0.04; wy < 0.55; wy += 0.08)
      c.p.fillRect(c.rect(x + w / 2 - 0.012, wy, 0.024, 0.04), QColor(40, 30, 50));
  };
  // The curtain wall and its ten merlons come before the towers, which overlap its ends.
  c.p.fillRect(c.rect(0.2, 0.42, 0.6, 0.18), c.vlin(0.42, 0.6, stone, dark));
  for (int k = 0; k < 10; ++k) c.p.fillRect(c.rect(0.2 + k * 0.062, 0.405, 0.03, 0.016), stone);
  tower(0.14, 0.12, 0.32, 0.0);
  tower(0.74, 0.12, 0.3, 0.6);
  // The central tower is widest and tallest, with its top at 0.2.
  tower(0.43, 0.14, 0.2, 0.12);
  QPainterPath gate;
  // Gate: an arch from 0.46 to 0.54 whose top curves toward its control point at 0.47.
  gate.moveTo(c.at(0.46, 0.6));
  gate.lineTo(c.at(0.46, 0.52));
  gate.quadTo(c.at(0.5, 0.47), c.at(0.54, 0.52));
  gate.lineTo(c.at(0.54, 0.6));
  c.p.fillPath(gate, QColor(70, 40, 30));
  QPainterPath path;  // winding path down the hill
  // The region between two cubics that start at the gate and wind down to the bottom edge between
  // 0.4 and 0.6.
  path.moveTo(c.at(0.48, 0.6));
  path.lineTo(c.at(0.52, 0.6));
  path.cubicTo(c.at(0.7, 0.75), c.at(0.2, 0.85), c.at(0.6, 1));
  path.lineTo(c.at(0.4, 1));
  path.cubicTo(c.at(0.05, 0.85), c.at(0.6, 0.72), c.at(0.48, 0.6));
  c.p.fillPath(path, QColor(200, 170, 120));
  // Eighty small flowers in the meadow below 0.7.
  for (int i = 0; i < 80; ++i) {
    c.p.setBrush(hsv(r.range(0.0, 0.2), 0.6, 1));
    c.p.drawEllipse(c.at(r.uniform(), r.range(0.7, 1)), 3, 3);
  }
  grain(img, 17, 0.05);
}

// Draws a sunset sky with a large sun and streaks, three pyramids, two dune ridges, cacti and a
// camel caravan.
void desert(QImage& img, Rng& r) {
  Canvas c(img);
  c.vgrad(c.rect(0, 0, 1, 0.8), {{0, QColor(120, 40, 90)},
                                 {0.4, QColor(240, 110, 60)},
                                 {0.75, QColor(255, 210, 120)},
                                 {1, QColor(255, 220, 150)}});
  // A large sun, 0.2 of the width in radius, low in the sky.
  c.disc(0.64, 0.4, 0.2, QColor(255, 240, 160), QColor(255, 150, 60));
  // Five warm bands, thickening downward, across the sun's lower part.
  for (int k = 0; k < 5; ++k)
    c.p.fillRect(c.rect(0.38, 0.43 + k * 0.03, 0.52, 0.006 + k * 0.002), QColor(240, 120, 70));
  for (int i = 0; i < 4; ++i) {  // a few high clouds and a bird of prey
    // Four thin streaks, each 0.01 tall and placed in the upper quarter.
    const double y = r.range(0.05, 0.25), x = r.range(0, 0.7);
    c.p.fillRect(c.rect(x, y, r.range(0.12, 0.3), 0.01), QColor(255, 190, 170, 120));
  }
  // Draws a pyramid with its base on 0.62; the lit face runs from the left base corner up to the
  // apex and down to a point 0.1 w right of it, and the shaded face covers the rest, so the edge
  // between faces slants right from the apex.
  auto pyramid = [&](double x, double w, double hgt) {
    QPainterPath lit, shade;
    lit.moveTo(c.at(x - w / 2, 0.62));
    lit.lineTo(c.at(x, 0.62 - hgt));
    lit.lineTo(c.at(x + w * 0.1, 0.62));
    lit.closeSubpath();
    shade.moveTo(c.at(x + w * 0.1, 0.62));
    shade.lineTo(c.at(x, 0.62 - hgt));
    shade.lineTo(c.at(x + w / 2, 0.62));
    shade.closeSubpath();
    c.p.fillPath(lit, QColor(230, 170, 90));
    c.p.fillPath(shade, QColor(160, 100, 60));
  };
  // Pyramids shrink from left to right; the dunes drawn next cover their bases.
  pyramid(0.22, 0.36, 0.2);
  pyramid(0.55, 0.28, 0.15);
  pyramid(0.78, 0.2, 0.1);
  c.ridge(0.66, 0.04, 3, 181, c.vlin(0.6, 1, QColor(240, 180, 100), QColor(200, 120, 60)));
  c.ridge(0.8, 0.06, 2, 182, c.vlin(0.7, 1, QColor(220, 150, 80), QColor(150, 80, 40)));
  for (int i = 0; i < 40; ++i)
    c.p.fillRect(c.rect(r.uniform(), r.range(0.82, 1), r.range(0.03, 0.08), 0.003), QColor(120, 60, 30, 90));
  // A cactus at base (x, y) scaled by s: a trunk 0.2 s tall and two arms, each a vertical part
  // with a horizontal connector into the trunk. Corner radii are in pixels and don't scale with s.
  auto cactus = [&](double x, double y, double s) {
    QColor g(40, 120, 60);
    c.p.setBrush(g);
    c.p.drawRoundedRect(c.rect(x - 0.02 * s, y - 0.2 * s, 0.04 * s, 0.2 * s), 6, 6);
    c.p.drawRoundedRect(c.rect(x - 0.065 * s, y - 0.14 * s, 0.025 * s, 0.08 * s), 5, 5);
    c.p.drawRoundedRect(c.rect(x - 0.065 * s, y - 0.08 * s, 0.06 * s, 0.02 * s), 4, 4);
    c.p.drawRoundedRect(c.rect(x + 0.04 * s, y - 0.17 * s, 0.025 * s, 0.1 * s), 5, 5);
    c.p.drawRoundedRect(c.rect(x + 0.005 * s, y - 0.09 * s, 0.06 * s, 0.02 * s), 4, 4);
  };
  cactus(0.15, 0.95, 1.4);
  cactus(0.8, 0.88, 0.9);
  for (int i = 0; i < 3; ++i) {  // camel caravan silhouettes
    double x = 0.4 + i * 0.09, y = 0.66;
    c.p.setBrush(QColor(70, 35, 30));
    c.p.drawEllipse(c.at(x, y - 0.025), 0.03 * c.w, 0.014 * c.w);
    c.p.drawEllipse(c.at(x, y - 0.04), 0.014 * c.w, 0.012 * c.w);
    c.p.fillRect(c.rect(x - 0.025, y - 0.02, 0.006, 0.03), QColor(70, 35, 30));
    c.p.fillRect(c.rect(x + 0.02, y - 0.02, 0.006, 0.03), QColor(70, 35, 30));
    c.p.setPen(QPen(QColor(70, 35, 30), 4));
    c.p.drawLine(c.at(x + 0.028, y - 0.03), c.at(x + 0.045, y - 0.055));
    c.p.setPen(Qt::NoPen);
  }
  grain(img, 18, 0.05);
}

// Draws five houses with stepped gables and windows, a quay, then rewrites the canal rows from a
// flipped, rippled copy of the houses, and puts a boat on top.
void canalHouses(QImage& img, Rng& r) {
  Canvas c(img);
  c.vgrad(c.rect(0, 0, 1, 0.5), {{0, QColor(120, 180, 240)}, {1, QColor(220, 235, 250)}});
  // Five houses a fifth of the width each fill the row exactly.
  const double houseW = 1.0 / 5;
  for (int i = 0; i < 5; ++i) {
    // Each facade's top lies between 0.12 and 0.24, so the rooflines differ.
    double x = i * houseW, top = 0.12 + r.range(0, 0.12);
    // Hues step by 0.19 per house.
    QColor col = hsv(i * 0.19 + 0.02, 0.65, 0.85);
    c.p.fillRect(c.rect(x, top, houseW, 0.62 - top), c.vlin(top, 0.62, col.lighter(110), col.darker(120)));
    QPainterPath gable;  // stepped gable
    // The gable steps up twice on each side to 0.06 above the facade; fillPath closes it back
    // along the top.
    gable.moveTo(c.at(x, top));
    gable.lineTo(c.at(x + houseW * 0.2, top));
    gable.lineTo(c.at(x + houseW * 0.2, top - 0.03));
    gable.lineTo(c.at(x + houseW * 0.35, top - 0.03));
    gable.lineTo(c.at(x + houseW * 0.35, top - 0.06));
    gable.lineTo(c.at(x + houseW * 0.65, top - 0.06));
    gable.lineTo(c.at(x + houseW * 0.65, top - 0.03));
    gable.lineTo(c.at(x + houseW * 0.8, top - 0.03));
    gable.lineTo(c.at(x + houseW * 0.8, top));
    gable.lineTo(c.at(x + houseW, top));
    c.p.fillPath(gable, col.lighter(110));
    // Window rows every 0.075 from top + 0.03 down to 0.56, two per row at 0.2 and 0.58 of the
    // house width: a white frame with a blue-grey pane inset within it.
    for (double wy = top + 0.03; wy < 0.56; wy += 0.075)
      for (int k = 0; k < 2; ++k) {
        c.p.fillRect(c.rect(x + houseW * (0.2 + k * 0.38), wy, houseW * 0.22, 0.045), QColor(250, 248, 240));
        c.p.fillRect(c.rect(x + houseW * (0.23 + k * 0.38), wy + 0.005, houseW * 0.16, 0.035),
                     hsv(0.6, 0.4, r.range(0.3, 0.6)));
      }
    // A door at the ground line between the window columns.
    c.p.fillRect(c.rect(x + houseW * 0.4, 0.56, houseW * 0.2, 0.06), QColor(90, 50, 30));
  }
  c.p.fillRect(c.rect(0, 0.62, 1, 0.03), QColor(130, 120, 110));  // quay
  // canal with the houses mirrored in ripples
  QImage top = img.copy(0, 0, img.width(), int(0.62 * img.height())).mirrored(false, true);
  // The canal starts just below the 0.03 quay strip.
  const int y0 = int(0.65 * img.height());
  for (int y = y0; y < img.height(); ++y) {
    auto* dst = reinterpret_cast<QRgb*>(img.scanLine(y));
    // Canal row y takes flipped row y - y0; the clamp keeps it inside the copy, which is taller
    // than the canal here, 0.62 against 0.35 of the height.
    int sy = std::min(top.height() - 1, y - y0);
    const auto* src = reinterpret_cast<const QRgb*>(top.constScanLine(sy));
    for (int x = 0; x < img.width(); ++x) {
      // A sideways shift of up to 6 pixels that changes with the row gives the ripples; the clamp
      // keeps the source column inside the image.
      int sx = std::clamp(x + int(6 * std::sin(y * 0.25)), 0, img.width() - 1);
      QRgb s = src[sx];
      // The reflection dims from 0.55 at the quay toward 0.30 at the bottom, and is 0.425 halfway
      // down; small green and blue offsets tint it toward water.
      double k = 0.55 - 0.25 * double(y - y0) / (img.height() - y0);
      dst[x] = rgbf(qRed(s) / 255.0 * k + 0.02, qGreen(s) / 255.0 * k + 0.1, qBlue(s) / 255.0 * k + 0.2);
    }
  }
  c.p.setBrush(QColor(180, 40, 40));  // a boat
  QPainterPath boat;
  // Painted after the reflection so the boat lies on top of it.
  boat.moveTo(c.at(0.2, 0.78));
  boat.lineTo(c.at(0.62, 0.78));
  boat.lineTo(c.at(0.56, 0.83));
  boat.lineTo(c.at(0.25, 0.83));
  boat.closeSubpath();
  c.p.fillPath(boat, QColor(180, 40, 40));
  // A pale cover over the boat.
  c.p.fillRect(c.rect(0.3, 0.76, 0.2, 0.02), QColor(240, 230, 200));
  grain(img, 19, 0.04);
}

// Takes no random numbers and adds no grain.
void kaleidoscope(QImage& img, Rng&) {
  const double aspect = double(img.height()) / img.width();
  shade(img, [&](double u, double v) {
    // Centre at (0.5, 0.5), with vertical distances scaled to width units.
    double x = u - 0.5, y = (v - 0.5) * aspect;
    double rr = std::hypot(x, y), a = std::atan2(y, x);
    // Twelve wedges of 30 degrees around the centre.
    double seg = M_PI / 6;
    // Adding 10 seg keeps fmod's argument positive, since atan2 is at least -π, or -6 seg.
    // Subtracting seg and taking the magnitude folds each 60-degree pair of wedges onto one, so fa
    // lies between 0 and 30 degrees and each wedge mirrors its neighbour.
    double fa = std::abs(std::fmod(a + 10 * seg, 2 * seg) - seg);
    // The pattern below uses these folded coordinates, which gives the mirror symmetry.
    double px = rr * std::cos(fa), py = rr * std::sin(fa);
    double f = std::sin(px * 40) * std::cos(py * 40) + std::sin(rr * 25);
    double band = std::fmod(rr * 6, 1.0);
    // The hue also moves with u and v, so colours differ between wedges even where the shapes
    // repeat.
    QColor col =
        hsv(rr * 1.2 + 0.1 * f + 0.3 * u + 0.15 * v, 0.8, 0.45 + 0.35 * (0.5 + 0.5 * std::tanh(f * 2)) + 0.2 * band);
    // Darkens by up to 0.6 with distance from the centre, through smooth(0.45, 0.8, rr).
    double vignette = 1 - 0.6 * smooth(0.45, 0.8, rr);
    return rgbf(col.redF() * vignette, col.greenF() * vignette, col.blueF() * vignette);
  });
}

// Draws a night sky with stars and a large moon, a grassy ground with glow-worms, a branch with a
// leafy twig, and an owl perched on the branch.
void owlNight(QImage& img, Rng& r) {
  Canvas c(img);
  c.vgrad(c.rect(0, 0, 1, 1), {{0, QColor(10, 15, 50)}, {1, QColor(40, 60, 120)}});
  c.stars(r, 120, 0, 0.6);
  // A large moon, 0.2 of the width in radius, with two faint crater discs.
  c.disc(0.7, 0.22, 0.2, QColor(255, 250, 220), QColor(230, 220, 170));
  c.disc(0.64, 0.18, 0.03, QColor(210, 200, 160), QColor(225, 215, 170));
  c.disc(0.76, 0.28, 0.04, QColor(210, 200, 160), QColor(225, 215, 170));
  c.ridge(0.88, 0.05, 3, 211, c.vlin(0.82, 1, QColor(30, 60, 60), QColor(10, 30, 30)));
  for (int i = 0; i < 60; ++i) {  // grass and glow-worms on the ground
    // Every fourth dot (i % 4 == 0) is a round yellow-green glow-worm; the rest are grass blades
    // 2.5 by 6 pixels.
    c.p.setBrush(i % 4 ? QColor(40, 90, 60) : QColor(220, 255, 120));
    c.p.drawEllipse(c.at(r.uniform(), r.range(0.88, 1)), 2.5, i % 4 ? 6 : 2.5);
  }
  QPainterPath br;  // branch
  // A thick cubic stroke across the picture near 0.66, under the owl's talons.
  br.moveTo(c.at(0, 0.66));
  br.cubicTo(c.at(0.3, 0.6), c.at(0.6, 0.7), c.at(1, 0.62));
  c.p.setPen(QPen(QColor(80, 55, 35), 0.035 * c.w, Qt::SolidLine, Qt::RoundCap));
  c.p.drawPath(br);
  c.p.setPen(QPen(QColor(80, 55, 35), 0.012 * c.w, Qt::SolidLine, Qt::RoundCap));
  // A twig toward the upper right, with six leaves at its tip.
  c.p.drawLine(c.at(0.8, 0.64), c.at(0.92, 0.55));
  c.p.setPen(Qt::NoPen);
  for (int i = 0; i < 6; ++i) {
    c.p.setBrush(QColor(50, 110 + i * 10, 50));
    c.p.drawEllipse(c.at(0.9 + i * 0.015, 0.54 - i * 0.01), 0.03 * c.w, 0.012 * c.w);
  }
  // The owl's parts are placed around o in units of s, 0.2 of the width in pixels.
  const double ox = 0.4, oy = 0.48, s = 0.2 * c.w;
  QPointF o = c.at(ox, oy);
  QRadialGradient body(o, s * 1.2);
  body.setColorAt(0, QColor(190, 140, 90));
  body.setColorAt(1, QColor(110, 70, 40));
  c.p.setBrush(body);
  // Body ellipse centred 0.3 s below o, then a pale belly lower still.
  c.p.drawEllipse(o + QPointF(0, s * 0.3), s * 0.75, s * 0.95);
  c.p.setBrush(QColor(230, 200, 160));
  c.p.drawEllipse(o + QPointF(0, s * 0.55), s * 0.45, s * 0.6);
  for (int k = 0; k < 9; ++k) {  // chest feathers
    c.p.setBrush(QColor(150, 100, 60));
    // A three-by-three grid of feathers: k % 3 picks the column, k / 3 the row.
    c.p.drawEllipse(o + QPointF((k % 3 - 1) * s * 0.2, s * (0.25 + (k / 3) * 0.22)), s * 0.05, s * 0.035);
  }
  // Both ear tufts are in one path; the second moveTo starts a separate triangle, and fillPath
  // closes each.
  QPainterPath ears;
  ears.moveTo(o + QPointF(-s * 0.6, -s * 0.35));
  ears.lineTo(o + QPointF(-s * 0.45, -s * 0.8));
  ears.lineTo(o + QPointF(-s * 0.2, -s * 0.45));
  ears.moveTo(o + QPointF(s * 0.6, -s * 0.35));
  ears.lineTo(o + QPointF(s * 0.45, -s * 0.8));
  ears.lineTo(o + QPointF(s * 0.2, -s * 0.45));
  c.p.fillPath(ears, QColor(120, 80, 45));
  // side is -1 then 1, mirroring each eye across o: white, amber iris, pupil, and a highlight up
  // and left.
  for (int side = -1; side <= 1; side += 2) {
    QPointF e = o + QPointF(side * s * 0.28, -s * 0.2);
    c.p.setBrush(QColor(240, 230, 210));
    c.p.drawEllipse(e, s * 0.25, s * 0.25);
    c.p.setBrush(QColor(250, 190, 30));
    c.p.drawEllipse(e, s * 0.17, s * 0.17);
    c.p.setBrush(QColor(10, 10, 10));
    c.p.drawEllipse(e, s * 0.09, s * 0.09);
    c.p.setBrush(QColor(255, 255, 255));
    c.p.drawEllipse(e + QPointF(-s * 0.04, -s * 0.04), s * 0.03, s * 0.03);
  }
  QPainterPath beak;
  beak.moveTo(o + QPointF(-s * 0.07, -s * 0.05));
  beak.lineTo(o + QPointF(s * 0.07, -s * 0.05));
  beak.lineTo(o + QPointF(0, s * 0.12));
  c.p.fillPath(beak, QColor(230, 150, 40));
  c.p.setBrush(QColor(230, 150, 40));
  // Five talons on the branch, 1.22 s below o.
  for (int k = -2; k <= 2; ++k) c.p.drawEllipse(o + QPointF(k * s * 0.1, s * 1.22), s * 0.05, s * 0.04);
  grain(img, 21, 0.04);
}

// Draws a noisy green backdrop with blurred flowers, a pair of mirrored wings with veins and
// spots, then the body, head and antennae over them.
void butterfly(QImage& img, Rng& r) {
  shade(img, [](double u, double v) {
    double n = fbm(u * 4, v * 4, 221, 4);
    // Green varies with noise, and blue grows toward the top.
    return rgbf(0.35 + 0.3 * n, 0.6 + 0.25 * v * n, 0.3 + 0.3 * (1 - v));
  });
  Canvas c(img);
  for (int i = 0; i < 30; ++i) {  // blurred flowers around
    double x = r.uniform(), y = r.uniform(), rad = r.range(0.02, 0.06);
    QColor col = hsv(r.range(0.75, 1.1), 0.6, 1, 0.8);
    // Each flower fades to a transparent copy of its own colour, so its edge blurs without
    // darkening.
    c.disc(x, y, rad, col, QColor(col.red(), col.green(), col.blue(), 0));
  }
  const double cx = 0.5, cy = 0.45;
  // side is -1 for the left wings and 1 for the right: scale(side, 1) mirrors one drawing of both
  // wings around the body.
  for (int side = -1; side <= 1; side += 2) {
    c.p.save();
    c.p.translate(c.at(cx, cy));
    c.p.scale(side, 1);
    // s is 0.45 of the width in pixels; wing coordinates are in units of s with the body at the
    // origin.
    double s = 0.45 * c.w;
    QPainterPath upper;
    upper.moveTo(0, 0);
    // Upper wing: a loop from the body out to about 0.95 s and back, above the origin.
    upper.cubicTo(s * 0.3, -s * 0.9, s * 1.05, -s * 0.8, s * 0.95, -s * 0.2);
    upper.cubicTo(s * 0.9, s * 0.05, s * 0.4, s * 0.1, 0, 0);
    QPainterPath lower;
    // Lower wing: a smaller loop below, reaching 0.75 s down.
    lower.moveTo(0, s * 0.05);
    lower.cubicTo(s * 0.6, s * 0.1, s * 0.8, s * 0.5, s * 0.5, s * 0.75);
    lower.cubicTo(s * 0.3, s * 0.9, s * 0.05, s * 0.5, 0, s * 0.05);
    QRadialGradient g(QPointF(s * 0.2, 0), s * 1.0);
    g.setColorAt(0, QColor(255, 200, 40));
    g.setColorAt(0.55, QColor(240, 100, 20));
    g.setColorAt(0.85, QColor(120, 30, 10));
    g.setColorAt(1, QColor(20, 10, 10));
    c.p.fillPath(upper, g);
    QRadialGradient g2(QPointF(s * 0.1, s * 0.2), s * 0.8);
    g2.setColorAt(0, QColor(60, 160, 230));
    g2.setColorAt(0.6, QColor(30, 60, 160));
    g2.setColorAt(1, QColor(10, 10, 40));
    c.p.fillPath(lower, g2);
    // Outlines with a 3-pixel dark pen and no brush, then four veins from the body into the upper
    // wing.
    c.p.setPen(QPen(QColor(20, 10, 10), 3));
    c.p.setBrush(Qt::NoBrush);
    c.p.drawPath(upper);
    c.p.drawPath(lower);
    for (int k = 0; k < 4; ++k) c.p.drawLine(QPointF(0, 0), QPointF(s * (0.3 + k * 0.18), -s * (0.6 - k * 0.12)));
    c.p.setPen(Qt::NoPen);
    // Spot centres in units of s: the first three, on the upper wing, are cream; the last two, on
    // the lower wing, are yellow.
    const QPointF spots[] = {{0.75, -0.35}, {0.6, -0.5}, {0.85, -0.2}, {0.45, 0.5}, {0.3, 0.6}};
    for (int k = 0; k < 5; ++k) {
      c.p.setBrush(k < 3 ? QColor(255, 250, 230) : QColor(250, 220, 60));
      c.p.drawEllipse(QPointF(spots[k].x() * s, spots[k].y() * s), s * 0.05, s * 0.05);
    }
    c.p.restore();
  }
  // The body, head and antennae come after both wings, over their inner edges.
  c.p.setBrush(QColor(30, 20, 15));
  c.p.drawEllipse(c.at(cx, cy + 0.02), 0.025 * c.w, 0.14 * c.w);
  c.p.drawEllipse(c.at(cx, cy - 0.08), 0.03 * c.w, 0.03 * c.w);
  c.p.setPen(QPen(QColor(30, 20, 15), 2.5));
  c.p.drawLine(c.at(cx, cy - 0.09), c.at(cx - 0.12, cy - 0.2));
  c.p.drawLine(c.at(cx, cy - 0.09), c.at(cx + 0.12, cy - 0.2));
  c.p.setPen(Qt::NoPen);
  grain(img, 22, 0.04);
}

// Takes no random numbers and adds no grain.
void newton(QImage& img, Rng&) {
  // The three cube roots of 1, where Newton's method for z^3 - 1 can settle.
  const std::complex<double> roots[3] = {{1, 0}, {-0.5, std::sqrt(3.0) / 2}, {-0.5, -std::sqrt(3.0) / 2}};
  shade(img, [&](double u, double v) {
    // A window 1.3 wide and 1.7 tall around the origin.
    std::complex<double> z((u - 0.5) * 1.3, (v - 0.5) * 1.7);
    int i = 0, which = -1;
    for (; i < 60; ++i) {
      std::complex<double> z3 = z * z * z;
      std::complex<double> d = 3.0 * z * z;
      // Stops when the derivative 3 z^2 is near zero, which happens near the origin, instead of
      // dividing by it.
      if (std::norm(d) < 1e-12) break;
      // One Newton step, z - f(z)/f'(z) with f(z) = z^3 - 1.
      z -= (z3 - 1.0) / d;
      // A point counts as settled once it is within 0.001 of a root (squared distance below 1e-6);
      // i is then the step, counted from 0, on which that happened.
      for (int k = 0; k < 3; ++k)
        if (std::norm(z - roots[k]) < 1e-6) which = k;
      if (which >= 0) break;
    }
    // Points that reach no root within 60 steps, or stop at the zero-derivative test, are near
    // black.
    if (which < 0) return qRgb(10, 10, 10);
    const double hues[3] = {0.95, 0.33, 0.58};
    // Fewer steps give brighter colour: i is capped at 25, so shadeV runs from 1 at i = 0 down to
    // 1 - 25/30, about 0.17; at i = 5 it is about 0.83. Slow points are also more saturated.
    double shadeV = 1.0 - std::min(i, 25) / 30.0;
    // Each root has its own base hue, tilted by u and v, and brightness rises toward the bottom.
    return hsv(hues[which] + u * 0.12 - v * 0.1, 0.55 + 0.4 * (1 - shadeV), (0.25 + 0.75 * shadeV) * (0.6 + 0.4 * v))
        .rgb();
  });
}

// Draws a smoky night sky, stars, the mountain with a crater glow, lava rivers, sparks and a
// glowing ground band.
void volcano(QImage& img, Rng& r) {
  shade(img, [](double u, double v) {
    // Smoke noise that slants with v.
    double smoke = fbm(u * 4 + v * 2, v * 5, 241, 5);
    // The plume is masked: the v term reaches 0 at v of about 0.67, below the crater, and the u
    // term at 0.625 away from 0.55, so smoke rises only above the summit.
    double s = smooth(0.45, 0.75, smoke) * clamp01(1.2 - v * 1.8) * clamp01(1 - std::abs(u - 0.55) * 1.6);
    double sky = v * 0.35;
    return rgbf(0.05 + sky * 0.9 + s * 0.35, 0.03 + sky * 0.25 + s * 0.3, 0.1 + sky * 0.2 + s * 0.32);
  });
  Canvas c(img);
  c.stars(r, 90, 0, 0.3);
  QPainterPath mtn;
  // Mountain outline with a crater dip between 0.42 and 0.6, filled down to the bottom corners.
  mtn.moveTo(c.at(0, 0.85));
  mtn.lineTo(c.at(0.42, 0.42));
  mtn.lineTo(c.at(0.5, 0.44));
  mtn.lineTo(c.at(0.6, 0.41));
  mtn.lineTo(c.at(1, 0.8));
  mtn.lineTo(c.at(1, 1));
  mtn.lineTo(c.at(0, 1));
  c.p.fillPath(mtn, c.vlin(0.4, 1, QColor(70, 40, 40), QColor(25, 15, 20)));
  // Crater glow, 0.14 of the width in radius, fading to transparent.
  c.disc(0.51, 0.42, 0.14, QColor(255, 200, 80, 220), QColor(255, 60, 0, 0));
  for (int i = 0; i < 4; ++i) {  // lava rivers
    QPainterPath lava;
    // Four rivers starting 0.04 apart at the crater rim; their control and end points depend on i,
    // so they spread to both sides as they descend.
    double x = 0.45 + i * 0.04;
    lava.moveTo(c.at(x, 0.43));
    lava.cubicTo(c.at(x - 0.1 + i * 0.08, 0.55), c.at(x + 0.1 - i * 0.12, 0.7), c.at(x - 0.3 + i * 0.22, 0.98));
    // Each river is stroked twice along the same path: a thick orange pen, then a thin bright core
    // on top.
    c.p.setPen(QPen(QColor(255, 120 + i * 20, 20), 5 + i, Qt::SolidLine, Qt::RoundCap));
    c.p.drawPath(lava);
    c.p.setPen(QPen(QColor(255, 230, 120), 1.5));
    c.p.drawPath(lava);
  }
  c.p.setPen(Qt::NoPen);
  for (int i = 0; i < 50; ++i) {  // sparks
    // Angles from -2.6 to -0.5 radians point upward on screen, so sparks fan out above the crater;
    // their horizontal spread is narrowed by 0.8.
    double a = r.range(-2.6, -0.5), d = r.range(0.02, 0.28);
    c.disc(0.51 + std::cos(a) * d * 0.8, 0.41 + std::sin(a) * d, r.range(0.003, 0.009), QColor(255, 240, 150),
           QColor(255, 80, 0, 0));
  }
  // A dark ground band at the bottom, with glowing embers drawn over it.
  c.vgrad(c.rect(0, 0.9, 1, 0.1), {{0, QColor(60, 20, 10)}, {1, QColor(20, 5, 5)}});
  for (int i = 0; i < 30; ++i)
    c.p.fillRect(c.rect(r.uniform(), r.range(0.91, 1), r.range(0.02, 0.08), 0.004), QColor(255, 100, 30, 120));
  grain(img, 24, 0.05);
}

// Holds the drawing function for one picture.
struct Scene {
  void (*draw)(QImage&, Rng&);
};

// Picture n is drawn by entry n - 1, so the order here fixes which scene each picture number gets.
const Scene kScenes[] = {
    {sunsetSea},     {alpineLake},   {cityNight},  {mandelbrot},   {balloons},   {ringedPlanet},
    {tropicalBeach}, {lighthouse},   {julia},      {stainedGlass}, {underwater}, {autumnTree},
    {rocket},        {opArt},        {flowerVase}, {aurora},       {castle},     {desert},
    {canalHouses},   {kaleidoscope}, {owlNight},   {butterfly},    {newton},     {volcano},
};

}  // namespace

// Fails the build if the table and the picture count differ.
static_assert(std::size(kScenes) == Levels::kPictureCount, "one scene for each picture");

// Draws picture n, counted from 1, at its master size; n must be between 1 and the picture count,
// or kScenes is indexed out of range.
QImage renderPicture(int n) {
  // Normal pictures are landscape at 776 by 582 and the rest portrait at 618 by 810, twice the Big
  // sizes of 388 by 291 and 309 by 405.
  const bool easy = Levels::kNormalPictures.holds(n);
  QImage img(easy ? 776 : 618, easy ? 582 : 810, QImage::Format_RGB32);
  // The image starts black; each scene paints over it.
  img.fill(Qt::black);
  // The seed depends only on n, so every run redraws the same pictures, and each picture gets its
  // own sequence whatever order the jobs run in.
  Rng rng(0x5EED0000u + uint64_t(n) * 7919u);
  kScenes[n - 1].draw(img, rng);
  // Every scene gets this lighting pass after it finishes, so the light lies over the grain too.
  light(img);
  return img;
}

// Renders every picture in parallel, writes three scaled forms of each, and builds a contact sheet
// from the Shw forms.
void makePictures() {
  struct Form {
    const char* folder;
    QSize easy, hard;
  };
  // Target sizes per form folder, for normal and hard pictures; scaling ignores aspect ratio, so
  // these sizes are met exactly.
  static const Form forms[] = {
      {"Prevw", {203, 149}, {131, 173}}, {"Shw", {244, 180}, {188, 252}}, {"Big", {388, 291}, {309, 405}}};
  // The pictures are independent: draw, scale and write them side by side.
  auto make = [](int n) {
    // Each job makes its own master and Rng inside renderPicture and only reads the constant forms
    // table, so the jobs share no mutable state.
    const bool easy = Levels::kNormalPictures.holds(n);
    const QImage master = renderPicture(n);
    QImage shw;
    for (const Form& f : forms) {
      const QImage out = master.scaled(easy ? f.easy : f.hard, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      // Written to Data/Images/All/Level/, then Easy or Hard, then Pic/, the form folder, and n
      // with the .pic extension.
      savePng(out, QString("Data/Images/All/Level/%1/Pic/%2/%3.pic").arg(easy ? "Easy" : "Hard", f.folder).arg(n));
      // Keeps the Shw form to return for the contact sheet.
      if (QString(f.folder) == "Shw") shw = out;
    }
    return shw;
  };
  std::vector<std::future<QImage>> jobs;
  // std::launch::async starts each picture on its own thread at once, 24 in all.
  for (int n = 1; n <= Levels::kPictureCount; ++n) jobs.push_back(std::async(std::launch::async, make, n));
  // A 6 by 4 grid of 250 by 300 cells; the largest Shw forms, 244 wide and 252 tall, fit with the
  // 3-pixel offset (3 + 252 = 255 < 300).
  QImage sheet(6 * 250, 4 * 300, QImage::Format_RGB32);
  sheet.fill(QColor(40, 40, 40));
  QPainter sp(&sheet);
  // get() waits for each job in turn, so the sheet is filled in picture order however the threads
  // finish; an exception thrown in a job is rethrown here.
  for (int n = 1; n <= Levels::kPictureCount; ++n)
    sp.drawImage(((n - 1) % 6) * 250 + 3, ((n - 1) / 6) * 300 + 3, jobs[n - 1].get());
  // The painter is ended before the sheet can be saved; the sheet is written only when
  // TP_CONTACT_SHEET is set and non-empty, to the path it names.
  sp.end();
  // A contact sheet for looking at the artwork, outside the program folder.
  if (!qEnvironmentVariableIsEmpty("TP_CONTACT_SHEET")) sheet.save(qEnvironmentVariable("TP_CONTACT_SHEET"));
}

}  // namespace assetgen
