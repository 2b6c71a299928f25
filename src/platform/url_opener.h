#pragma once
// Hands a web address to the desktop's browser: xdg-open with the address as its one
// argument, started detached, never through a shell, its output going nowhere; the
// result is ignored.
#include <functional>
#include <string>
#include <vector>

#include "forms/services.h"

namespace platform {

class DesktopOpener : public forms::UrlOpener {
 public:
  using Launcher = std::function<bool(const std::string& program, const std::vector<std::string>& args)>;
  DesktopOpener();  // launches detached processes
  explicit DesktopOpener(Launcher launcher) : launch_(std::move(launcher)) {}
  void open(const std::string& url) override;

 private:
  Launcher launch_;
};

}  // namespace platform
