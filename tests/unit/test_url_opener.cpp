// The web-address opener: the address as one argument, no shell, a silent opener, and
// the environment the player started the game with.
#include <gtest/gtest.h>
#include <stdlib.h>  // setenv

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "platform/start_environment.h"
#include "platform/url_opener.h"
#include "platform/window_system.h"
#include "support/temp_folder.h"

TEST(DesktopOpener, HandsTheAddressOverAsOneArgumentWithoutAShell) {
  std::vector<std::pair<std::string, std::vector<std::string>>> launched;
  platform::DesktopOpener opener(
      [&](const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>&) {
        launched.emplace_back(program, args);
        return true;
      });
  const std::string odd = "https://a.example/?q=1;rm -rf ~&x=$(id)`id`|cat";
  opener.open(odd);
  opener.open("");  // nothing to open
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0].first, "xdg-open");
  EXPECT_EQ(launched[0].second, std::vector<std::string>{odd});
}

namespace {

// A folder holding an xdg-open that talks on both its streams and notes where they led.
struct NoisyOpener {
  NoisyOpener() {
    report = folder + "/report";
    std::ofstream script(folder + "/xdg-open");
    script << "#!/bin/sh\n"
              "echo 'xdg-open: no method available for opening' \"$1\"\n"
              "echo 'xdg-open: no method available for opening' \"$1\" >&2\n"
              "out=$(readlink /proc/$$/fd/1); err=$(readlink /proc/$$/fd/2)\n"
              "printf '%s\\n%s\\n%s\\n' \"$out\" \"$err\" \"$1\" > '"
           << report
           << ".part'\n"
              "mv '"
           << report << ".part' '" << report
           << "'\n"
              "exit 3\n";
    script.close();
    std::filesystem::permissions(folder + "/xdg-open", std::filesystem::perms::owner_all);
  }
  support::TempFolder temp{"tp-opener"};
  std::string folder = temp.path(), report;
};

// PATH for the length of a test.
struct PathSetting {
  explicit PathSetting(const std::string& path) : old(getenv("PATH") ? getenv("PATH") : "") {
    setenv("PATH", path.c_str(), 1);
  }
  ~PathSetting() { setenv("PATH", old.c_str(), 1); }
  std::string old;
};

}  // namespace

TEST(DesktopOpener, TheOpenersOutputGoesNowhereAndAFailureIsNotTold) {
  NoisyOpener noisy;
  PathSetting path(noisy.folder + ":/usr/bin:/bin");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  platform::DesktopOpener().open("https://www.tessaly.example/");
  std::string report;
  for (int i = 0; i < 500 && report.empty(); ++i) {  // the opener runs on its own
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(noisy.report);
    report.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string out = testing::internal::GetCapturedStdout(), err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(report, "/dev/null\n/dev/null\nhttps://www.tessaly.example/\n");
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "");
}

TEST(DesktopOpener, WithNoOpenerInstalledNothingIsSaid) {
  NoisyOpener empty;  // its folder, without the opener
  std::filesystem::remove(empty.folder + "/xdg-open");
  PathSetting path(empty.folder);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  platform::DesktopOpener().open("https://www.tessaly.example/");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

namespace {

// An xdg-open that keeps the environment it was started with, as the kernel handed it over.
struct EnvironmentOpener {
  EnvironmentOpener() {
    report = folder + "/environment";
    std::ofstream script(folder + "/xdg-open");
    script << "#!/bin/sh\necho $$ > '" << folder << "/pid'\ncat /proc/$$/environ > '" << report << ".part' && mv '"
           << report << ".part' '" << report << "'\n";
    script.close();
    std::filesystem::permissions(folder + "/xdg-open", std::filesystem::perms::owner_all);
  }
  // The entries it saw, sorted; nothing when it did not run within 5 s.
  std::optional<std::vector<std::string>> seen() const {
    for (int i = 0; i < 500; ++i) {
      std::ifstream in(report, std::ios::binary);
      if (in) {
        std::vector<std::string> entries;
        for (std::string e; std::getline(in, e, '\0');) entries.push_back(e);
        std::sort(entries.begin(), entries.end());
        return entries;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
  }
  support::TempFolder temp{"tp-opener-env"};
  std::string folder = temp.path(), report;
};

// Variables of the process for the length of a test: set to a value, or unset (nothing).
class Variables {
 public:
  explicit Variables(const std::map<std::string, std::optional<std::string>>& values) {
    for (const auto& [name, value] : values) {
      const char* old = getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
      value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }
  }
  ~Variables() {
    for (const auto& [name, value] : saved_) value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace

// The game changes its own environment for the toolkit; the browser must see none of that,
// whether the player had set those variables or not.
TEST(DesktopOpener, TheOpenerGetsThePlayersEnvironmentNotTheOnesTheGameSetForItself) {
  const struct {
    const char* what;
    std::map<std::string, std::optional<std::string>> player;
  } cases[] = {
      {"none set by the player",
       {{"QT_QPA_PLATFORM", std::nullopt},
        {"QT_NO_GLIB", std::nullopt},
        {"QT_XCB_NO_MITSHM", std::nullopt},
        {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
        {"DISPLAY", ":149"},
        {"XDG_RUNTIME_DIR", "/nonexistent"}}},
      {"all set by the player",
       {{"QT_QPA_PLATFORM", "wayland"},
        {"QT_NO_GLIB", "0"},
        {"QT_XCB_NO_MITSHM", "0"},
        {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus"},
        {"DISPLAY", ":149"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EnvironmentOpener fake;
    Variables player(c.player);
    PathSetting path(fake.folder + ":/usr/bin:/bin");
    platform::KeepStartEnvironment();
    std::vector<std::string> expected = platform::StartEnvironment();
    std::sort(expected.begin(), expected.end());
    platform::SetToolkitEnvironment();
    EXPECT_STREQ(getenv("QT_NO_GLIB"), "1") << "the game's own setting";
    platform::DesktopOpener().open("https://www.tessaly.example/");
    const auto seen = fake.seen();
    ASSERT_TRUE(seen) << "the fake opener did not run";
    EXPECT_EQ(*seen, expected);
    // Once ended, the opener is reaped: no zombie stays behind.
    std::ifstream pidFile(fake.folder + "/pid");
    std::string pid;
    pidFile >> pid;
    bool gone = false;
    for (int i = 0; i < 300 && !gone; ++i) {
      gone = !std::filesystem::exists("/proc/" + pid);
      if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone) << "the opener " << pid << " was left as a zombie";
    for (const auto& [name, value] : c.player) {
      const std::string entry = name + "=" + value.value_or("");
      const bool there = std::find(seen->begin(), seen->end(), entry) != seen->end();
      EXPECT_EQ(there, value.has_value()) << entry;
    }
  }
}
