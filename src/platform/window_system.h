#pragma once
// Which of Qt's window systems the game runs on, and what of the desktop session it looks for.
#include <functional>
#include <optional>
#include <string>

namespace platform {

// The windows need what X11 gives them (placing themselves, shaped outlines), so where an
// X server is at hand (DISPLAY, also XWayland on a Wayland desktop) the game asks for it
// rather than let Qt try a Wayland plugin first. Nothing when the player has chosen a
// platform (QT_QPA_PLATFORM) or there is no X server: Qt's own choice stands.
std::optional<std::string> PreferredQtPlatform(const char* qtPlatformVariable, const char* display);

// Applies that choice to the process environment; call before the application object exists.
void ChoosePreferredQtPlatform();

// A session without a message bus (no DBUS_SESSION_BUS_ADDRESS, nothing at
// $XDG_RUNTIME_DIR/bus) has the D-Bus library fork the program to run dbus-launch, which
// would start a bus for the X display; the toolkit's accessibility bridge waits for that
// while the first window is shown. Where no folder it looks in (`launcherFolders`, a
// PATH-like list) has dbus-launch, the fork can only fail, and it costs a threaded program
// some milliseconds: its memory is marked copy-on-write, then written again. The answer is
// then an address that fails at once; nothing where a bus is named, may be there or can be
// launched.
std::optional<std::string> FutileBusLaunchAddress(const char* busAddress, const char* runtimeDir,
                                                  const std::string& launcherFolders);

// Applies that to the process environment (the library's own folder, then PATH); call before
// other threads run.
void AvoidFutileBusLaunch();

// Why the game cannot show a window, as the one line the player is told; nothing when it
// can, and nothing when the player chose Qt's platform (QT_QPA_PLATFORM), which then decides.
// With no DISPLAY and no WAYLAND_DISPLAY there is no desktop to show on; with DISPLAY the
// game runs on that X server (PreferredQtPlatform), so `canOpenDisplay` must reach it.
std::optional<std::string> MissingDesktop(const char* qtPlatformVariable, const char* display,
                                          const char* waylandDisplay,
                                          const std::function<bool(const char* display)>& canOpenDisplay);

// Whether an X server at `display` accepts a connection (then closed again). Asked only
// once the toolkit could not start: a connection of its own costs every start half a
// millisecond, and an X server with no other client resets when it closes.
bool CanOpenXDisplay(const char* display);

// Everything the game sets in its own environment for the toolkit, in order: the plain
// event dispatcher (QT_NO_GLIB), the window system, no futile bus launch, no drawing
// through shared memory (QT_XCB_NO_MITSHM). Call before the application object exists and
// other threads run; the environment before it is what the player's programs get
// (StartEnvironment).
void SetToolkitEnvironment();

}  // namespace platform
