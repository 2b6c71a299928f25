#include "platform/pictures.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <exception>
#include <vector>

#include "platform/paths.h"

namespace platform {
namespace {

// The game's largest picture is a few hundred pixels a side; a file that claims far more
// is damaged, and decoding it would stall the game and take hundreds of megabytes.
constexpr int kMaxSide = 8192;
constexpr long long kMaxPixels = 16LL * 1024 * 1024;

bool tooLarge(int w, int h) { return w > kMaxSide || h > kMaxSide || (long long)w * h > kMaxPixels; }

forms::LoadedPicture failure(const std::string& path, const std::string& reason) {
  return {nullptr, "Cannot read picture file " + path + ": " + reason};
}

}  // namespace

forms::LoadedPicture FilePictureSource::load(const std::string& path) {
  try {
    const std::optional<std::string> native = resolvePath(path);
    if (!native) return failure(path, "file not found");
    const QString file = QFile::decodeName(native->c_str());

    // The files hold PNG data: read as PNG, no image plugin is asked about the content.
    QImageReader png(file, "png");
    png.setAutoDetectImageFormat(false);
    if (png.canRead()) return read(png, path, *native);
    // Not PNG after all: let the reader find out what it is.
    QImageReader any(file);
    any.setDecideFormatFromContent(true);
    if (any.format().isEmpty()) return failure(path, any.errorString().toStdString());
    return read(any, path, *native);
  } catch (const std::exception& e) {
    return failure(path, e.what());
  }
}

forms::LoadedPicture FilePictureSource::read(QImageReader& reader, const std::string& path, const std::string& native) {
  const QSize declared = reader.size();
  if (declared.isValid() && tooLarge(declared.width(), declared.height())) return failure(path, "picture too large");
  // A 32-bit picture is decoded straight into the picture's own pixels.
  const QImage::Format format = reader.imageFormat();
  const bool direct = declared.isValid() && (format == QImage::Format_ARGB32 || format == QImage::Format_RGB32);
  std::vector<std::uint32_t> pixels;
  if (direct) pixels.resize(std::size_t(declared.width()) * std::size_t(declared.height()));
  QImage image = direct ? QImage(reinterpret_cast<uchar*>(pixels.data()), declared.width(), declared.height(),
                                 declared.width() * 4, format)
                        : QImage();
  if (!reader.read(&image) || image.isNull()) return failure(path, reader.errorString().toStdString());
  if (tooLarge(image.width(), image.height())) return failure(path, "picture too large");
  if (image.constBits() == reinterpret_cast<const uchar*>(pixels.data()))
    return {forms::makePicture(image.width(), image.height(), std::move(pixels), native), {}};

  // Any other layout: converted, then copied row by row.
  image = std::move(image).convertToFormat(QImage::Format_ARGB32);
  if (image.isNull()) return failure(path, "out of memory");
  const int w = image.width(), h = image.height();
  pixels.assign(std::size_t(w) * std::size_t(h), 0);
  for (int y = 0; y < h; ++y) {
    const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    std::copy(line, line + w, pixels.begin() + std::ptrdiff_t(std::size_t(y) * std::size_t(w)));
  }
  return {forms::makePicture(w, h, std::move(pixels), native), {}};
}

forms::LoadedPicture CachedPictureSource::load(const std::string& path) {
  if (auto it = cache_.find(path); it != cache_.end()) return {it->second, {}};
  forms::LoadedPicture loaded = inner_.load(path);
  if (loaded) cache_.emplace(path, loaded.picture);
  return loaded;
}

}  // namespace platform
