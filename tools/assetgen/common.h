#pragma once
// Shared helpers of the data generator: output paths, deterministic PNG writing, a seeded
// random source and small colour and noise functions for the procedural artwork.
#include <QColor>
#include <QImage>
#include <QString>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>

namespace assetgen {

// Root of the program folder, set once by main.
extern QString g_programDir;
// Set by any failed write; the generator then exits with an error so the build stops.
extern std::atomic<bool> g_failed;

// Writes `img` as PNG under the program folder (relative path, folders created); the same
// image gives the same bytes at every run. Returns false and prints a message on failure.
bool savePng(const QImage& img, const QString& relPath);
bool saveBytes(const QByteArray& bytes, const QString& relPath);

// splitmix64: one fixed sequence per seed, whatever the platform's standard library.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed) {}
  uint64_t next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
  double range(double a, double b) { return a + (b - a) * uniform(); }
  int below(int n) { return int(next() % uint64_t(n)); }

 private:
  uint64_t s_;
};

inline double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline double mix(double a, double b, double t) { return a + (b - a) * t; }
inline double smooth(double e0, double e1, double x) {
  double t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
QColor mixColor(const QColor& a, const QColor& b, double t);
// Colour from hue (0..1 wraps), saturation and value.
QColor hsv(double h, double s, double v, double a = 1.0);

// Value noise and its fractal sum, in roughly 0..1; `seed` picks an independent field.
double noise2(double x, double y, uint32_t seed);
double fbm(double x, double y, uint32_t seed, int octaves = 5);

// Fills every pixel from f(u, v) with u, v in 0..1 (pixel centres); f returns 0xAARRGGBB.
template <class F>
void shade(QImage& img, F f) {
  const int w = img.width(), h = img.height();
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    const double v = (y + 0.5) / h;
    for (int x = 0; x < w; ++x) line[x] = f((x + 0.5) / w, v);
  }
}

inline QRgb rgbf(double r, double g, double b) {
  return qRgb(int(clamp01(r) * 255 + 0.5), int(clamp01(g) * 255 + 0.5), int(clamp01(b) * 255 + 0.5));
}

void makePictures();
void makeSkin();
void makeMusic();
void makeHelp();

}  // namespace assetgen
