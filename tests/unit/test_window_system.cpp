// The game asks Qt for X11 where an X server is, unless the player chose a platform, and
// names a bus that fails at once where no session bus can be had.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <string>

#include "platform/window_system.h"
#include "support/temp_folder.h"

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

TEST(WindowSystem, WithoutADesktopThePlayerIsToldWhatIsMissing) {
  struct Case {
    const char* qtPlatform;
    const char* display;
    const char* wayland;
    bool serverAnswers;
    std::optional<std::string> told;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, false, "needs a graphical desktop: neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {"", "", "", false, "needs a graphical desktop: neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {nullptr, ":149", nullptr, false, "needs a graphical desktop: cannot open display :149"},
      {nullptr, ":149", "wayland-0", false, "needs a graphical desktop: cannot open display :149"},  // X11 is asked
      {nullptr, ":0", nullptr, true, std::nullopt},
      {nullptr, nullptr, "wayland-0", false, std::nullopt},  // Qt's Wayland
      {"offscreen", nullptr, nullptr, false, std::nullopt},  // the player's choice: Qt decides
      {"xcb", ":149", nullptr, false, std::nullopt},
  };
  for (const Case& c : cases) {
    std::string asked;
    const auto told = platform::MissingDesktop(c.qtPlatform, c.display, c.wayland, [&](const char* display) {
      asked = display;
      return c.serverAnswers;
    });
    EXPECT_EQ(told, c.told) << (c.qtPlatform ? c.qtPlatform : "(unset)") << ", " << (c.display ? c.display : "(unset)")
                            << ", " << (c.wayland ? c.wayland : "(unset)");
    if (told && c.display && *c.display) {
      EXPECT_EQ(asked, c.display);
    }
  }
  EXPECT_FALSE(platform::CanOpenXDisplay(":149")) << "an X server at :149?";
  EXPECT_FALSE(platform::CanOpenXDisplay("not a display"));
}

TEST(WindowSystem, ABusThatCannotBeLaunchedIsNamedAsOneThatFailsAtOnce) {
  support::TempFolder empty, runtime, launchers, lookalikes;
  std::ofstream(runtime.path() + "/bus") << "";  // stands for the session's socket
  const auto put = [](const std::string& file, mode_t mode) {
    std::ofstream(file) << "#!/bin/sh\n";
    ::chmod(file.c_str(), mode);
  };
  put(launchers.path() + "/dbus-launch", 0755);
  put(lookalikes.path() + "/dbus-launch", 0644);  // not a program

  const std::optional<std::string> fails = "unix:path=/nonexistent";
  struct Case {
    const char* address;
    std::string runtimeDir;
    std::string folders;
    std::optional<std::string> named;
  };
  const Case cases[] = {
      {"unix:path=/run/user/1000/bus", empty.path(), empty.path(), std::nullopt},    // the session's own
      {nullptr, runtime.path(), empty.path(), std::nullopt},                         // the usual place
      {nullptr, empty.path(), empty.path() + ":" + launchers.path(), std::nullopt},  // can be launched
      {nullptr, empty.path(), empty.path() + ":" + lookalikes.path(), fails},
      {"", "", empty.path(), fails},
      {nullptr, empty.path(), empty.path(), fails},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::FutileBusLaunchAddress(c.address, c.runtimeDir.c_str(), c.folders), c.named)
        << (c.address ? c.address : "(unset)") << ", " << c.runtimeDir << ", " << c.folders;
}
