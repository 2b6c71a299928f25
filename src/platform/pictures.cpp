#include "platform/pictures.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <exception>
#include <system_error>
#include <vector>

#include "platform/data_file.h"
#include "platform/paths.h"
#include "platform/thread_locale.h"

namespace platform {
namespace {

// Decoding a picture past these would stall the game and take hundreds of megabytes.
constexpr int kMaxSide = 8192;
constexpr long long kMaxPixels = 16LL * 1024 * 1024;
// A file holding that many pixels stored without compression, and room for its chunks.
constexpr std::size_t kMaxPictureBytes = std::size_t(kMaxPixels) * 4 + (1u << 20);

forms::LoadedPicture failure(const std::string& path, const std::string& reason) {
  return PictureFailure(path, reason);
}

struct PictureFile {
  std::string native;
  std::string bytes;
};

// The file's bytes, or nothing with the failure to show in `failed`.
std::optional<PictureFile> readPictureFile(const std::string& path, forms::LoadedPicture& failed) {
  const std::optional<std::string> native = resolvePath(path);
  if (!native) {
    failed = failure(path, "file not found");
    return std::nullopt;
  }
  std::string reason;
  std::optional<std::string> bytes = readDataFile(*native, kMaxPictureBytes, &reason);
  if (!bytes) {
    failed = failure(path, reason);
    return std::nullopt;
  }
  return PictureFile{*native, std::move(*bytes)};
}

bool isPng(const std::string& bytes) {
  return bytes.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) == 0;
}

// libpng reports errors by a jump; its message is kept for the player. It reads the
// file's bytes from memory.
struct PngErrors {
  std::string message;
  const std::string* bytes = nullptr;
  std::size_t at = 0;
};

void readPngBytes(png_structp png, png_bytep out, png_size_t n) {
  auto* in = static_cast<PngErrors*>(png_get_io_ptr(png));
  if (in->bytes->size() - in->at < n) png_error(png, "the file ends too early");
  std::memcpy(out, in->bytes->data() + in->at, n);
  in->at += n;
}

[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
  static_cast<PngErrors*>(png_get_error_ptr(png))->message = message;
  png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// Decodes the PNG data of `errors.bytes` (read from after the signature) into 0xAARRGGBB pixels,
// as the toolkit's reader does: palettes, grey and fewer bits widened, 16 bits scaled,
// transparency to alpha, no gamma applied. False with `errors.message` on damaged data.
// Nothing with a destructor may live between the jump point and the jump.
bool decodePng(int& width, int& height, std::vector<std::uint32_t>& pixels, std::vector<png_bytep>& rows,
               PngErrors& errors) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, onPngError, onPngWarning);
  if (!png) {
    errors.message = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    if (errors.message.empty()) errors.message = "out of memory";
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &errors, readPngBytes);
  png_set_sig_bytes(png, 8);
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_read_info(png, info);
  width = int(png_get_image_width(png, info));
  height = int(png_get_image_height(png, info));
  if (PictureTooLarge(width, height)) png_error(png, "picture too large");
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != std::size_t(width) * 4) png_error(png, "unexpected pixel layout");
  pixels.resize(std::size_t(width) * std::size_t(height));
  rows.resize(std::size_t(height));
  for (int y = 0; y < height; ++y)
    rows[std::size_t(y)] = reinterpret_cast<png_bytep>(pixels.data() + std::size_t(y) * std::size_t(width));
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

forms::LoadedPicture decodePngFile(const std::string& path, const PictureFile& file) {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::vector<png_bytep> rows;
  PngErrors errors;
  errors.bytes = &file.bytes;
  errors.at = 8;
  if (!decodePng(width, height, pixels, rows, errors)) return failure(path, errors.message);
  ClearTransparentPixels(pixels);
  return forms::LoadedPicture{forms::makePicture(width, height, std::move(pixels), file.native), {}};
}

}  // namespace

bool PictureTooLarge(int w, int h) { return w > kMaxSide || h > kMaxSide || (long long)w * h > kMaxPixels; }

// Names the file as it is on this machine, or as it was looked for.
forms::LoadedPicture PictureFailure(const std::string& path, const std::string& reason) {
  return {nullptr, "Cannot read picture file " + mapPath(path) + ": " + reason};
}

// Without this, see-through art would draw without blending.
void ClearTransparentPixels(std::vector<std::uint32_t>& pixels) {
  for (std::uint32_t& px : pixels)
    if (px < 0x01000000u) px = 0;
}

std::optional<forms::LoadedPicture> FilePictureSource::loadPng(const std::string& path) {
  try {
    forms::LoadedPicture failed;
    const std::optional<PictureFile> file = readPictureFile(path, failed);
    if (!file) return failed;
    if (!isPng(file->bytes)) return std::nullopt;
    return decodePngFile(path, *file);
  } catch (const std::exception& e) {
    return failure(path, e.what());
  }
}

forms::LoadedPicture FilePictureSource::load(const std::string& path) {
  try {
    forms::LoadedPicture failed;
    const std::optional<PictureFile> file = readPictureFile(path, failed);
    if (!file) return failed;
    if (isPng(file->bytes)) return decodePngFile(path, *file);
    if (!otherFormats_) return failure(path, "not PNG data");
    return otherFormats_(file->bytes, file->native, path);
  } catch (const std::exception& e) {
    return failure(path, e.what());
  }
}

forms::LoadedPicture CachedPictureSource::load(const std::string& path) {
  if (auto it = cache_.find(path); it != cache_.end()) {
    if (forms::Picture held = it->second.lock()) return {held, {}};
  }
  forms::LoadedPicture loaded = inner_.load(path);
  if (loaded) {
    std::erase_if(cache_, [](const auto& entry) { return entry.second.expired(); });
    cache_[path] = loaded.picture;
  }
  return loaded;
}

PrefetchedPictureSource::~PrefetchedPictureSource() {
  if (worker_.joinable()) worker_.join();
}

void PrefetchedPictureSource::start(std::function<std::vector<std::string>()> list) {
  if (worker_.joinable()) return;
  try {
    worker_ = std::thread([this, list = std::move(list)] {
      const OwnCLocale locale;  // error texts here ignore the toolkit's setting it meanwhile
      try {
        for (const std::string& path : list())
          if (std::optional<forms::LoadedPicture> png = files_.loadPng(path)) ready_.emplace(path, std::move(*png));
      } catch (const std::exception&) {
        // Out of memory: what is not ready is read when it is asked for.
      }
    });
  } catch (const std::system_error&) {
    // No thread to be had: every picture is read when it is asked for.
  }
}

forms::LoadedPicture PrefetchedPictureSource::load(const std::string& path) {
  if (worker_.joinable()) worker_.join();
  if (auto it = ready_.find(path); it != ready_.end()) {
    forms::LoadedPicture taken = std::move(it->second);
    ready_.erase(it);
    return taken;
  }
  return files_.load(path);
}

}  // namespace platform
