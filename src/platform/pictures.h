#pragma once
// Pictures from the game's data files. The files end in ".pic" and hold PNG data, read as
// such; only a file that does not read as PNG has its format found from its content.
// Paths arrive as the game builds them (backslashes, any case) and are mapped with
// resolvePath.
#include <map>
#include <string>

#include "forms/services.h"

class QImageReader;

namespace platform {

class FilePictureSource : public forms::PictureSource {
 public:
  // A picture with pixels 0xAARRGGBB and the native file path as its source; on a
  // missing or unreadable file a null picture and "Cannot read picture file <path>:
  // <reason>", <path> as given. Never throws.
  forms::LoadedPicture load(const std::string& path) override;

 private:
  static forms::LoadedPicture read(QImageReader& reader, const std::string& path, const std::string& native);
};

// Remembers every picture it loaded, so the same path gives the same handle (design
// art shared between windows). Failures are not remembered.
class CachedPictureSource : public forms::PictureSource {
 public:
  explicit CachedPictureSource(forms::PictureSource& inner) : inner_(inner) {}
  forms::LoadedPicture load(const std::string& path) override;

 private:
  forms::PictureSource& inner_;
  std::map<std::string, forms::Picture> cache_;
};

}  // namespace platform
