#pragma once
// Pictures served from memory, by the path the game builds. Every load is written down.
// `files` answers the paths it holds; with `anyPath` set, every other path that is not
// `missing` reads as a small picture of its own (the same path, the same handle, so a test
// can tell which file an image shows).
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "forms/picture.h"
#include "forms/services.h"

namespace support {

class MemoryPictures : public forms::PictureSource {
 public:
  forms::LoadedPicture load(const std::string& path) override {
    loads.push_back(path);
    if (onLoad) onLoad(path);
    if (!missing.count(path)) {
      if (auto it = files.find(path); it != files.end()) return {it->second, {}};
      if (anyPath && anyPath(path)) return {get(path), {}};
    }
    return {nullptr, "Cannot read picture file " + path + ": file not found"};
  }

  forms::Picture get(const std::string& path) {
    auto it = files.find(path);
    if (it == files.end())
      it = files.emplace(path, forms::solidPicture(60, 60, 0x102030u + std::uint32_t(files.size()))).first;
    return it->second;
  }

  std::map<std::string, forms::Picture> files;
  std::set<std::string> missing;
  std::function<bool(const std::string&)> anyPath;  // which unknown paths still read
  std::vector<std::string> loads;
  std::function<void(const std::string&)> onLoad;
};

}  // namespace support
