#pragma once
// Pictures from the game's data files. The files end in ".pic" and hold PNG data, read as
// such; only a file that does not read as PNG has its format found from its content, by a
// reader the program hands in (the toolkit's). Paths arrive as the game builds them
// (backslashes, any case) and are mapped with resolvePath.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "forms/services.h"

namespace platform {

// What every reader of a picture keeps to: the game's largest picture is a few hundred
// pixels a side, so a file that claims far more is damaged; the failure as the player reads
// it; a fully transparent pixel shows nothing, whatever its colour.
bool PictureTooLarge(int width, int height);
forms::LoadedPicture PictureFailure(const std::string& path, const std::string& reason);
void ClearTransparentPixels(std::vector<std::uint32_t>& pixels);

// Decodes a file in a format other than PNG from its `bytes`, already read as a data file:
// `native` is the file on disk, `path` the name the game gave it, for the message.
using OtherFormatReader =
    std::function<forms::LoadedPicture(const std::string& bytes, const std::string& native, const std::string& path)>;

class FilePictureSource : public forms::PictureSource {
 public:
  // Without a reader for other formats, only PNG data reads.
  explicit FilePictureSource(OtherFormatReader otherFormats = {}) : otherFormats_(std::move(otherFormats)) {}

  // A picture with pixels 0xAARRGGBB and the native file path as its source; on a
  // missing or unreadable file a null picture and "Cannot read picture file <path>:
  // <reason>", <path> the file on this machine (mapPath). Only a regular file is read,
  // never more of it than its pixel limit allows. Never throws.
  forms::LoadedPicture load(const std::string& path) override;

  // The same for a file of PNG data (or one that cannot be read at all), read without the
  // toolkit, so safe on any thread at any time; nothing for a file in another format,
  // which only load() reads.
  std::optional<forms::LoadedPicture> loadPng(const std::string& path);

 private:
  OtherFormatReader otherFormats_;
};

// Hands out one picture per path for as long as anything holds it (design art shared
// between windows), so the same path gives the same handle; a picture nothing holds any more
// is freed, and read again when next asked for. Failures are not remembered.
class CachedPictureSource : public forms::PictureSource {
 public:
  explicit CachedPictureSource(forms::PictureSource& inner) : inner_(inner) {}
  forms::LoadedPicture load(const std::string& path) override;

 private:
  forms::PictureSource& inner_;
  std::map<std::string, std::weak_ptr<const forms::PictureData>> cache_;
};

// Decodes a list of pictures on a thread of its own, so they are ready by the time the
// first window asks for them (PNG data only: other formats need the toolkit, which is
// still starting). A load of one of them waits for that thread and takes its result once
// (a failure too, with its message); a later load, or a load of anything else, reads the
// file then.
class PrefetchedPictureSource : public forms::PictureSource {
 public:
  explicit PrefetchedPictureSource(FilePictureSource& files) : files_(files) {}
  ~PrefetchedPictureSource() override;
  PrefetchedPictureSource(const PrefetchedPictureSource&) = delete;
  PrefetchedPictureSource& operator=(const PrefetchedPictureSource&) = delete;

  // Starts decoding the pictures `list` names (called on the thread too); once only.
  void start(std::function<std::vector<std::string>()> list);
  forms::LoadedPicture load(const std::string& path) override;

 private:
  FilePictureSource& files_;
  std::thread worker_;
  std::map<std::string, forms::LoadedPicture> ready_;  // written by the worker until joined
};

}  // namespace platform
