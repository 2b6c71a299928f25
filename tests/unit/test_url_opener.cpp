// The web-address opener: the address as one argument, no shell, and a silent opener.
#include <gtest/gtest.h>
#include <stdlib.h>  // setenv

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/url_opener.h"
#include "support/temp_folder.h"

TEST(DesktopOpener, HandsTheAddressOverAsOneArgumentWithoutAShell) {
  std::vector<std::pair<std::string, std::vector<std::string>>> launched;
  platform::DesktopOpener opener([&](const std::string& program, const std::vector<std::string>& args) {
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
