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

    QImageReader reader(QFile::decodeName(native->c_str()));
    reader.setDecideFormatFromContent(true);
    // Asking for the format first makes the reader sniff the content, not the ".pic" name.
    if (reader.format().isEmpty()) return failure(path, reader.errorString().toStdString());
    const QSize declared = reader.size();
    if (declared.isValid() && tooLarge(declared.width(), declared.height())) return failure(path, "picture too large");
    QImage image = reader.read();
    if (image.isNull()) return failure(path, reader.errorString().toStdString());
    if (tooLarge(image.width(), image.height())) return failure(path, "picture too large");
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) return failure(path, "out of memory");

    const int w = image.width(), h = image.height();
    std::vector<std::uint32_t> pixels(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
      const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
      std::copy(line, line + w, pixels.begin() + std::ptrdiff_t(std::size_t(y) * std::size_t(w)));
    }
    return {forms::makePicture(w, h, std::move(pixels), *native), {}};
  } catch (const std::exception& e) {
    return failure(path, e.what());
  }
}

forms::LoadedPicture CachedPictureSource::load(const std::string& path) {
  if (auto it = cache_.find(path); it != cache_.end()) return {it->second, {}};
  forms::LoadedPicture loaded = inner_.load(path);
  if (loaded) cache_.emplace(path, loaded.picture);
  return loaded;
}

}  // namespace platform
