#include <gtest/gtest.h>

#include "platform/url_opener.h"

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
