#pragma once
// Hands a web address to the desktop's browser: xdg-open with the address as its one
// argument, started detached, never through a shell, its output going nowhere, with the
// environment the player started the game with; the result is ignored.
#include <functional>
#include <string>
#include <vector>

#include "forms/services.h"

namespace platform {

// Starts `program` (looked up on PATH) with `args` and exactly `environment` ("NAME=value"
// entries), in a session of its own, its standard streams on /dev/null, and does not wait
// for it. False when it could not be started.
bool SpawnDetached(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& environment);

class DesktopOpener : public forms::UrlOpener {
 public:
  using Launcher = std::function<bool(const std::string& program, const std::vector<std::string>& args,
                                      const std::vector<std::string>& environment)>;
  DesktopOpener() : DesktopOpener(SpawnDetached) {}  // the player's environment: StartEnvironment()
  explicit DesktopOpener(Launcher launcher) : launch_(std::move(launcher)) {}
  void open(const std::string& url) override;

 private:
  Launcher launch_;
};

}  // namespace platform
