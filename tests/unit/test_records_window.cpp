// The records and about window: what it shows of the records file, and its Close.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "chrome/web_links.h"
#include "records/form4_records_window.h"
#include "support/game_services.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// The fixture points the harness at a real temporary folder. Tests either leave the records file
// absent or write it byte for byte before loading Form4.
class RecordsWindow : public ::testing::Test {
 protected:
  RecordsWindow() = default;

  // Binary mode keeps "\n" as a lone LF, so the file holds exactly the given text. The final test
  // compares against that text.
  void writeRecordsFile(const std::string& text) {
    fs::create_directories(fs::path(folder) / "Config");
    std::ofstream(fs::path(folder) / "Config" / "Pelset.dll", std::ios::binary) << text;
  }

  // Made before the harness, which takes it as the program folder.
  support::TempFolder temp{"tp-records"};
  std::string folder = temp.path();
  support::GameServices gs;
  // The members initialise in declaration order, so folder already holds the temp path when the
  // services are built.
  forms::Harness h{gs.services(folder)};
};

}  // namespace

TEST_F(RecordsWindow, WithNoRecordsFileNamesAndClicksAreEmptyAndTimesZero) {
  Form4& w = h.load<Form4>();
  for (forms::Label* l :
       {&w.EName1, &w.EName2, &w.HName1, &w.HName2, &w.EClicks1, &w.EClicks2, &w.HClicks1, &w.HClicks2})
    EXPECT_EQ(l->caption(), "") << l->name();
  // An absent time reads as 0 seconds and shows as "00:00". The names and clicks above stay empty.
  for (forms::Label* l : {&w.ETime1, &w.ETime2, &w.HTime1, &w.HTime2}) EXPECT_EQ(l->caption(), "00:00") << l->name();
}

TEST_F(RecordsWindow, EachRecordGoesToItsOwnLabelAsStored) {
  writeRecordsFile(
      "[EA]\nNAMCL=Eve\nCLI1=abc\nTIE1=83\nNAMTI=<b>Eli</b>\nCLI2=12abc\nTIE2=6000\n"
      "[HA]\nNAMCL=Hal\nCLI1=41\nTIE1=12abc\nNAMTI=Hob\nCLI2= 7\nTIE2=36000\n");
  Form4& w = h.load<Form4>();
  EXPECT_EQ(w.EName1.caption(), "Eve");
  EXPECT_EQ(w.EClicks1.caption(), "abc");  // clicks are not numbers to this window
  EXPECT_EQ(w.ETime1.caption(), "01:23");
  EXPECT_EQ(w.EName2.caption(), "<b>Eli</b>");  // plain text, never markup
  EXPECT_EQ(w.EClicks2.caption(), "12abc");
  EXPECT_EQ(w.ETime2.caption(), "100:00");
  EXPECT_EQ(w.HName1.caption(), "Hal");
  EXPECT_EQ(w.HClicks1.caption(), "41");
  // TIE1 "12abc" is read from its leading number, 12 seconds, hence "00:12". HClicks2's " 7" is
  // not checked.
  EXPECT_EQ(w.HTime1.caption(), "00:12");
  EXPECT_EQ(w.HName2.caption(), "Hob");
  EXPECT_EQ(w.HTime2.caption(), "600:00");
}

TEST_F(RecordsWindow, ReadsTheRecordsFileOncePerShowing) {
  writeRecordsFile("[EA]\nNAMCL=Eve\n[HA]\nNAMTI=Hob\n");
  // inotify counts IN_OPEN events on the records file. Loading Form4 must open it once, not once
  // per value read.
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, (fs::path(folder) / "Config" / "Pelset.dll").c_str(), IN_OPEN), 0);
  Form4& w = h.load<Form4>();
  EXPECT_EQ(w.EName1.caption(), "Eve");
  EXPECT_EQ(w.HName2.caption(), "Hob");
  int opens = 0;
  alignas(inotify_event) char events[4096];
  // The watch is non-blocking, so the loop stops when read returns no more events. Each event
  // record is its header plus len bytes of name.
  for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;)
    for (char* p = events; p < events + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
      if (reinterpret_cast<inotify_event*>(p)->mask & IN_OPEN) ++opens;
  ::close(watch);
  EXPECT_EQ(opens, 1);
}

// A fraction rounds half to even: 90.5 becomes 90 seconds and 91.5 becomes 92. Anything outside
// the 32-bit int range, such as 2147483648 or 1e300, shows "--:--". 2147483647 still formats.
TEST(RecordTime, StoredSecondsShowAsMinutesAndSeconds) {
  const struct {
    const char* stored;
    const char* shown;
  } cases[] = {
      {"", "00:00"},
      {"0", "00:00"},
      {"abc", "00:00"},
      {"12abc", "00:12"},
      {"59", "00:59"},
      {"83", "01:23"},
      {"90.5", "01:30"},
      {"91.5", "01:32"},
      {"32767", "546:07"},
      {"32768", "546:08"},
      {"36000", "600:00"},
      {"-1", "-01:59"},
      {"2147483647", "35791394:07"},
      {"1e300", "--:--"},
      {"-1e300", "--:--"},
      {"2147483648", "--:--"},
  };
  for (const auto& c : cases) EXPECT_EQ(RecordTimeText(c.stored), c.shown) << c.stored;
}

TEST_F(RecordsWindow, AboutTextHasFiveLinesEachEndingInCrLfTheFourthEmpty) {
  const std::string about = h.load<Form4>().Label2.caption();
  std::vector<std::string> lines;
  std::size_t start = 0;
  // This splits on CR LF only. After the loop, start marks the end of the last CR LF found.
  for (std::size_t end; (end = about.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(about.substr(start, end - start));
  EXPECT_EQ(start, about.size());  // nothing after the last CR LF
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], WebLinks::ProductSite);
  EXPECT_EQ(lines[3], "");
  for (int i : {0, 1, 2, 4}) EXPECT_FALSE(lines[i].empty()) << i;
  // The first LF sits right after the first CR, so no bare LF comes before it.
  EXPECT_EQ(about.find('\n', 0), about.find("\r\n") + 1);
}

TEST_F(RecordsWindow, CloseStopsTheMusicAndEndsTheProgramWithoutWriting) {
  writeRecordsFile("[EA]\nCLI1=3\n");
  // The callback runs while Form4 is modal. It drags, clicks the panel, and only then clicks
  // Close.
  h.whenModal([&](forms::Form& f) {
    auto& w = static_cast<Form4&>(f);
    // Holding the left button over Image1 starts one window move, recorded under the form's class
    // name. Releasing it adds no second move.
    h.move(w.Image1, forms::kLeftButton);  // the title strip drags the window
    h.move(w.Image1, 0);
    EXPECT_EQ(h.host().moves, std::vector<std::string>{"Form4"});
    // This click lands 3000 twips down inside Image2, and the program must still be running
    // afterwards.
    h.clickAt(w, w.Image2.left() + 30, w.Image2.top() + 3000);  // the panel takes no input
    EXPECT_FALSE(h.rt().ended());
    h.click(w.Label1);
  });
  {
    forms::Runtime::Dispatch d(h.rt());
    // ShowModal is called directly, so it runs inside a Dispatch scope. It returns after Close has
    // ended the program.
    h.rt().get<Form4>().ShowModal();
  }
  // Close stops and closes the intro tune, quits with code 0 and unloads Form4.
  EXPECT_EQ(gs.mci.commands, (std::vector<std::string>{"STOP INTRO", "CLOSE INTRO"}));
  EXPECT_EQ(h.host().quitCode, 0);
  EXPECT_TRUE(h.rt().ended());
  EXPECT_FALSE(h.rt().isLoaded<Form4>());
  std::ifstream in(fs::path(folder) / "Config" / "Pelset.dll");
  std::string all((std::istreambuf_iterator<char>(in)), {});
  // The records file must be byte-identical to what was written, so Close stores nothing.
  EXPECT_EQ(all, "[EA]\nCLI1=3\n");
}

TEST_F(RecordsWindow, CloseLabelLooksLikeEveryClose) {
  Form4& w = h.load<Form4>();
  EXPECT_EQ(w.Label1.caption(), "Close");
  EXPECT_EQ(w.Label1.font().name, "Verdana");
  EXPECT_TRUE(w.Label1.font().bold && w.Label1.font().italic && w.Label1.font().underline);
  EXPECT_EQ(w.Label1.foreColor(), 0x00E0E0E0u);
  EXPECT_TRUE(w.Label1.transparent());
  EXPECT_EQ(w.Label1.pointer(), "cursor_close");
}
