#include "platform/window_system.h"

#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace platform {

std::optional<std::string> PreferredQtPlatform(const char* qtPlatformVariable, const char* display) {
  const bool playerChose = qtPlatformVariable && *qtPlatformVariable;
  const bool xServer = display && *display;
  if (playerChose || !xServer) return std::nullopt;
  return "xcb";
}

void ChoosePreferredQtPlatform() {
  if (auto platform = PreferredQtPlatform(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY")))
    ::setenv("QT_QPA_PLATFORM", platform->c_str(), 1);
}

std::optional<std::string> FutileBusLaunchAddress(const char* busAddress, const char* runtimeDir,
                                                  const std::string& launcherFolders) {
  if (busAddress && *busAddress) return std::nullopt;
  if (runtimeDir && *runtimeDir && ::access((std::string(runtimeDir) + "/bus").c_str(), F_OK) == 0) return std::nullopt;
  std::string_view rest = launcherFolders;
  for (;;) {
    const std::size_t colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    // An empty entry is the working folder, as the search for a program reads it.
    const std::string launcher = (folder.empty() ? std::string(".") : std::string(folder)) + "/dbus-launch";
    if (::access(launcher.c_str(), X_OK) == 0) return std::nullopt;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return "unix:path=/nonexistent";
}

void AvoidFutileBusLaunch() {
  // The library tries the folder it was built for first, then PATH (the system's default
  // where PATH is unset).
  const char* path = std::getenv("PATH");
  if (auto futile = FutileBusLaunchAddress(std::getenv("DBUS_SESSION_BUS_ADDRESS"), std::getenv("XDG_RUNTIME_DIR"),
                                           std::string("/usr/bin:") + (path ? path : "/bin:/usr/bin")))
    ::setenv("DBUS_SESSION_BUS_ADDRESS", futile->c_str(), 1);
}

std::optional<std::string> MissingDesktop(const char* qtPlatformVariable, const char* display,
                                          const char* waylandDisplay,
                                          const std::function<bool(const char* display)>& canOpenDisplay) {
  const auto set = [](const char* v) { return v && *v; };
  if (set(qtPlatformVariable)) return std::nullopt;
  if (set(display)) {
    if (canOpenDisplay(display)) return std::nullopt;
    return std::string("needs a graphical desktop: cannot open display ") + display;
  }
  if (set(waylandDisplay)) return std::nullopt;
  return "needs a graphical desktop: neither DISPLAY nor WAYLAND_DISPLAY is set";
}

bool CanOpenXDisplay(const char* display) {
  xcb_connection_t* connection = ::xcb_connect(display, nullptr);
  const bool ok = ::xcb_connection_has_error(connection) == 0;
  ::xcb_disconnect(connection);  // also frees a connection in error
  return ok;
}

void SetToolkitEnvironment() {
  // The plain event dispatcher wakes up for the 16 ms clocks at a fraction of the cost of
  // the GLib one.
  ::setenv("QT_NO_GLIB", "1", 1);
  ChoosePreferredQtPlatform();
  AvoidFutileBusLaunch();
  // Drawing through shared memory makes every repaint wait for the X server's answer, which
  // wakes a second thread and this one again; the game's repaints are a few small labels.
  ::setenv("QT_XCB_NO_MITSHM", "1", 0);
}

}  // namespace platform
