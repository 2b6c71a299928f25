#pragma once
// What the forms and their handlers need from the outside world. The platform layer
// provides the real ones; tests provide fakes. Paths are passed as the handlers build
// them, and mapped by the implementation.
#include <string>

#include "forms/picture.h"

namespace forms {

struct LoadedPicture {
  Picture picture;    // null on failure
  std::string error;  // why it failed, naming the file
  explicit operator bool() const { return picture != nullptr; }
};

class PictureSource {
 public:
  virtual ~PictureSource() = default;
  virtual LoadedPicture load(const std::string& path) = 0;
};

// A multimedia command interpreter: returns 0 on success, an error code otherwise.
class MciChannel {
 public:
  virtual ~MciChannel() = default;
  virtual long sendString(const std::string& command) = 0;
};

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual void open(const std::string& url) = 0;
};

}  // namespace forms
