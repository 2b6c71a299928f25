// The game asks Qt for X11 where an X server is, unless the player chose a platform.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/window_system.h"

TEST(WindowSystem, X11WhereAnXServerIsAndThePlayersOwnChoiceWins) {
  struct Case {
    const char* qtPlatform;
    const char* display;
    std::optional<std::string> asked;
  };
  const Case cases[] = {
      {nullptr, ":0", "xcb"},           // a Wayland desktop with XWayland, or plain X11
      {"", ":1", "xcb"},                // set but empty says nothing
      {"wayland", ":0", std::nullopt},  // the player's choice
      {"offscreen", nullptr, std::nullopt},
      {nullptr, nullptr, std::nullopt},  // no X server: Qt's own choice
      {nullptr, "", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::PreferredQtPlatform(c.qtPlatform, c.display), c.asked)
        << (c.qtPlatform ? c.qtPlatform : "(unset)") << ", " << (c.display ? c.display : "(unset)");
}
