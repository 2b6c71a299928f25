// Fills the program folder given as the only argument with the game's data tree.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <cstdio>
#include <future>

#include "common.h"

namespace assetgen {

QString g_programDir;
std::atomic<bool> g_failed{false};

static bool ensureParent(const QString& path) { return QDir().mkpath(QFileInfo(path).absolutePath()); }

bool saveBytes(const QByteArray& bytes, const QString& relPath) {
  const QString path = g_programDir + "/" + relPath;
  // Leave an identical file untouched, so its time stamp does not change needlessly.
  QFile old(path);
  if (old.open(QIODevice::ReadOnly) && old.readAll() == bytes) return true;
  old.close();
  QFile f(path);
  if (!ensureParent(path) || !f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
    std::fprintf(stderr, "assetgen: cannot write %s\n", qPrintable(path));
    g_failed = true;
    return false;
  }
  return true;
}

bool savePng(const QImage& img, const QString& relPath) {
  QImage out = img;
  // Fixed resolution and no text chunks: nothing in the file depends on the run.
  out.setDotsPerMeterX(3780);
  out.setDotsPerMeterY(3780);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  QImageWriter w(&buf, "png");
  w.setQuality(60);  // maps to a fixed zlib level
  if (!w.write(out)) {
    std::fprintf(stderr, "assetgen: PNG encoding failed for %s\n", qPrintable(relPath));
    g_failed = true;
    return false;
  }
  return saveBytes(bytes, relPath);
}

QColor mixColor(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgbF(float(mix(a.redF(), b.redF(), t)), float(mix(a.greenF(), b.greenF(), t)),
                          float(mix(a.blueF(), b.blueF(), t)), float(mix(a.alphaF(), b.alphaF(), t)));
}

QColor hsv(double h, double s, double v, double a) {
  h -= std::floor(h);
  return QColor::fromHsvF(float(h), float(clamp01(s)), float(clamp01(v)), float(clamp01(a)));
}

static double hashCorner(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / double(0xFFFFFF);
}

double noise2(double x, double y, uint32_t seed) {
  const double fx = std::floor(x), fy = std::floor(y);
  const int ix = int(fx), iy = int(fy);
  const double tx = x - fx, ty = y - fy;
  const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  const double a = hashCorner(ix, iy, seed), b = hashCorner(ix + 1, iy, seed);
  const double c = hashCorner(ix, iy + 1, seed), d = hashCorner(ix + 1, iy + 1, seed);
  return mix(mix(a, b, sx), mix(c, d, sx), sy);
}

double fbm(double x, double y, uint32_t seed, int octaves) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * noise2(x, y, seed + uint32_t(i) * 101u);
    norm += amp;
    x = x * 2.03 + 17.1;
    y = y * 2.01 - 9.3;
    amp *= 0.5;
  }
  return sum / norm;
}

}  // namespace assetgen

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tp_assetgen PROGRAM_FOLDER\n");
    return 2;
  }
  // Text drawing needs a GUI application; no display is wanted or available at build time.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    const QString runtime = QDir::tempPath() + "/tp-assetgen-runtime";
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
  }
  int qargc = 1;
  QGuiApplication app(qargc, argv);
  assetgen::g_programDir = QFile::decodeName(argv[1]);
  QDir().mkpath(assetgen::g_programDir + "/Config");
  // The pictures draw no text and take the longest: they run beside the rest.
  auto pictures = std::async(std::launch::async, assetgen::makePictures);
  assetgen::makeSkin();
  assetgen::makeMusic();
  assetgen::makeHelp();
  pictures.get();
  return assetgen::g_failed ? 1 : 0;
}
