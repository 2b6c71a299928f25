/*
 * Decodes a picture held in memory with the toolkit's readers, finding its format from its bytes,
 * and returns it as the runtime's picture of packed 32-bit ARGB pixels. Each failure returns
 * PictureFailure with the path and a reason.
 */
#include "view/picture_reader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <vector>

#include "platform/pictures.h"

namespace forms::qt {

forms::LoadedPicture ReadPictureWithToolkit(const std::string& bytes, const std::string& native,
                                            const std::string& path) {
  using platform::PictureFailure;
  using platform::PictureTooLarge;
  // fromRawData does not copy, so `bytes` must outlive the buffer and reader, which it does within
  // this call.
  QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);
  if (reader.format().isEmpty()) return PictureFailure(path, reader.errorString().toStdString());
  const QSize declared = reader.size();
  // The header's size is checked before decoding, and the decoded size is checked again at 75.
  if (declared.isValid() && PictureTooLarge(declared.width(), declared.height()))
    return PictureFailure(path, "picture too large");
  QImage image = reader.read();
  if (image.isNull()) return PictureFailure(path, reader.errorString().toStdString());
  if (PictureTooLarge(image.width(), image.height())) return PictureFailure(path, "picture too large");
  image = std::move(image).convertToFormat(QImage::Format_ARGB32);
  if (image.isNull()) return PictureFailure(path, "out of memory");
  const int w = image.width(), h = image.height();
  std::vector<std::uint32_t> pixels(std::size_t(w) * std::size_t(h));
  for (int y = 0; y < h; ++y) {
    const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    // Scan lines may be padded, so each row is copied on its own into the packed array: with w =
    // 100, row 2 starts at index 200.
    std::copy(line, line + w, pixels.begin() + std::ptrdiff_t(std::size_t(y) * std::size_t(w)));
  }
  platform::ClearTransparentPixels(pixels);
  return {forms::makePicture(w, h, std::move(pixels), native), {}};
}

}  // namespace forms::qt
