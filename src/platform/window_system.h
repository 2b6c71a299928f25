#pragma once
// Which of Qt's window systems the game runs on.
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

}  // namespace platform
