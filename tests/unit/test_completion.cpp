// The end of a solved game: record check, completion dialog, and what its Close stores.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "board/form1_game_window.h"
#include "platform/ini.h"
#include "records/form5_completion_dialog.h"
#include "records/module3_records_file.h"
#include "records/record_check.h"
#include "shell/window_navigation.h"
#include "support/game_services.h"
#include "support/process.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// EA holds the Normal level's records and HA the Hard level's.
const char* const kSections[] = {"EA", "HA"};
// The first three keys are the clicks record (name, clicks, seconds) and the last three the time
// record, each storing both counts of its game.
const char* const kKeys[] = {"NAMCL", "CLI1", "TIE1", "NAMTI", "CLI2", "TIE2"};
using Records = std::map<std::string, std::string>;  // "EA.CLI1" -> value

// A program folder of its own, with or without a records file.
class Completion : public ::testing::Test {
 protected:
  Completion() = default;

  fs::path recordsFile() const { return fs::path(folder) / "Config" / "Pelset.dll"; }

  // Read in binary so that comparisons see the exact bytes, CR LF line ends included.
  std::string recordsBytes() const {
    std::ifstream in(recordsFile(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The Config folder is created first, because the stream alone would not make it.
  void writeRecordsFile(const std::string& text) {
    fs::create_directories(fs::path(folder) / "Config");
    std::ofstream(recordsFile(), std::ios::binary) << text;
  }

  // Every value of both sections as the game reads them.
  Records readAll() {
    // Reads through the game's own reader; a missing key comes back as an empty string, so an
    // absent file reads as all empty.
    Records r;
    for (const char* s : kSections)
      for (const char* k : kKeys)
        r[std::string(s) + "." + k] = Module3::ReadIniValue(Module3::RecordsFilePath(folder), s, k);
    return r;
  }

  // A game window at the end of a game of the given level.
  Form1& game(bool hard, const std::string& clicks, const std::string& seconds) {
    // The level is taken from which preview is visible, so each window is set to show one of them.
    // LbClicks and LbSecs carry the game's counts.
    Form1& g = h.load<Form1>();
    g.ImGPrev.setVisible(hard);
    g.ImEPrev.setVisible(!hard);
    g.LbClicks.setCaption(clicks);
    g.LbSecs.setCaption(seconds);
    return g;
  }

  // The hand-over of a solved game: fill the dialog, check the records, show it, and
  // let the player type `name` (when asked) and press Close.
  struct Seen {
    // `prompt` is true only when both the name label and the text box are visible.
    bool prompt = false, focused = false;
  };
  Seen finish(const std::string& name) {
    Seen seen;
    // The dialog is filled before CheckNewRecord, which decides whether the name prompt appears.
    // The clicks come from the loaded game window.
    Form5& d = h.load<Form5>();
    d.LbCount.setCaption("01:23");
    d.LbClicks.setCaption(h.rt().find<Form1>()->LbClicks.caption());
    CheckNewRecord(h.rt());
    // Runs while ShowModal is open: it types the name only when asked, then clicks Label3, the
    // dialog's Close, which stores the records and unloads the dialog.
    h.whenModal([&](forms::Form& f) {
      auto& dialog = static_cast<Form5&>(f);
      seen.prompt = dialog.Label2.visible() && dialog.Text1.visible();
      EXPECT_EQ(dialog.Label2.visible(), dialog.Text1.visible());
      seen.focused = h.host().focused == &dialog.Text1;
      if (seen.prompt) h.type(dialog.Text1, name);
      h.click(dialog.Label3);
    });
    d.ShowModal();
    EXPECT_FALSE(h.rt().isLoaded<Form5>());
    return seen;
  }

  // Made before the harness, which takes it as the program folder.
  support::TempFolder temp{"tp-records"};
  // Members initialise in declaration order, so `temp` must stay above `folder`, and `folder`
  // above the harness.
  std::string folder = temp.path();
  support::GameServices gs;
  forms::Harness h{gs.services(folder)};
};

// Both sections hold a clicks record of 40 clicks in 300 s and a time record of 200 s with 60
// clicks, in CR LF lines.
const char* const kStored =
    "[EA]\r\nNAMCL=Eve\r\nCLI1=40\r\nTIE1=300\r\nNAMTI=Eli\r\nCLI2=60\r\nTIE2=200\r\n"
    "[HA]\r\nNAMCL=Hal\r\nCLI1=40\r\nTIE1=300\r\nNAMTI=Hob\r\nCLI2=60\r\nTIE2=200\r\n";

struct CloseCase {
  const char* what;
  const char* clicks;
  const char* seconds;
  bool clicksRecord, timeRecord;
};

// A record is beaten only by strictly fewer clicks or seconds. "clicks only": 39 < 40, but 250 is
// not below 200. "ties on both": 40 and 200 equal the stored values and beat nothing.
const CloseCase kCloseCases[] = {
    {"clicks only", "39", "250", true, false},   {"time only", "45", "199", false, true},
    {"both", "30", "100", true, true},           {"neither", "50", "250", false, false},
    {"ties on both", "40", "200", false, false},
};

}  // namespace

TEST_F(Completion, CloseWritesExactlyTheBeatenRecordsOfTheLevelInPlay) {
  for (bool hard : {false, true}) {
    for (const CloseCase& c : kCloseCases) {
      SCOPED_TRACE(std::string(hard ? "Hard, " : "Normal, ") + c.what);
      // The file is rewritten for every case, so each starts from the same stored records.
      writeRecordsFile(kStored);
      Records expected = readAll();
      std::string section = hard ? "HA." : "EA.";
      // A beaten record takes the new name and both counts of this game, the clicks and the
      // seconds.
      if (c.clicksRecord) {
        expected[section + "NAMCL"] = "Ann";
        expected[section + "CLI1"] = c.clicks;
        expected[section + "TIE1"] = c.seconds;
      }
      if (c.timeRecord) {
        expected[section + "NAMTI"] = "Ann";
        expected[section + "CLI2"] = c.clicks;
        expected[section + "TIE2"] = c.seconds;
      }
      game(hard, c.clicks, c.seconds);
      Seen seen = finish("Ann");
      EXPECT_EQ(seen.prompt, c.clicksRecord || c.timeRecord);
      // The text box has focus exactly when the prompt is shown.
      EXPECT_EQ(seen.focused, seen.prompt);
      EXPECT_EQ(readAll(), expected);
      EXPECT_TRUE(h.host().messages.empty());
    }
  }
}

TEST_F(Completion, WithNoRecordsFileTheFirstGameSetsBothRecordsOfItsLevel) {
  fs::create_directories(fs::path(folder) / "Config");
  // Against missing values, which read as empty, even 0 clicks in 0 s sets both records.
  game(true, "0", "0");  // even a game of no clicks and no time beats no record
  EXPECT_TRUE(finish("Bo").prompt);
  Records r = readAll();
  EXPECT_EQ(r["HA.NAMCL"], "Bo");
  EXPECT_EQ(r["HA.CLI1"], "0");
  EXPECT_EQ(r["HA.TIE1"], "0");
  EXPECT_EQ(r["HA.NAMTI"], "Bo");
  EXPECT_EQ(r["HA.CLI2"], "0");
  EXPECT_EQ(r["HA.TIE2"], "0");
  // The other level's section stays absent.
  for (const char* k : kKeys) EXPECT_EQ(r[std::string("EA.") + k], "") << k;
}

TEST_F(Completion, MissingConfigFolderIsCreatedForTheRecord) {
  // Neither the Config folder nor the file exists here; storing the record creates both.
  game(false, "12", "34");
  finish("Cy");
  EXPECT_TRUE(fs::is_regular_file(recordsFile()));
  EXPECT_EQ(readAll()["EA.CLI2"], "12");
  EXPECT_TRUE(h.host().messages.empty());
}

TEST_F(Completion, StoredValuesThatAreNoRecordAreReplacedAndNegativesStand) {
  // LF line ends and only two keys; every other key is missing.
  writeRecordsFile("[EA]\nCLI1=abc\nTIE2=-3\n");
  game(false, "5", "5");
  EXPECT_TRUE(finish("Di").prompt);
  Records r = readAll();
  EXPECT_EQ(r["EA.CLI1"], "5");   // "abc" reads as 0: no record yet
  EXPECT_EQ(r["EA.TIE2"], "-3");  // only a hand-edited file holds this; it is never beaten
  // The time record was not beaten by 5 s against -3, so its name stays empty.
  EXPECT_EQ(r["EA.NAMTI"], "");
}

TEST_F(Completion, NamesAreStoredAsTypedCutTo13AndMayBeEmpty) {
  game(false, "10", "20");
  Form5& d = h.load<Form5>();
  // The box takes at most 13 characters, and the prompt is hidden until a record is beaten.
  EXPECT_EQ(d.Text1.maxLength(), 13);
  EXPECT_FALSE(d.Text1.visible());
  EXPECT_FALSE(d.Label2.visible());
  EXPECT_EQ(d.Label2.caption(), "Enter your name:");
  EXPECT_EQ(d.Label1.caption(), "Puzzle completed, congratulations!!!");
  finish(" Ann  Lee  <b>x</b>");
  // Cut to 13 with no trimming: the leading space and doubled blanks stay, and the markup is kept
  // as text.
  EXPECT_EQ(readAll()["EA.NAMCL"], " Ann  Lee  <b");

  game(true, "10", "20");
  // An empty name still sets Hard records, since 10 clicks in 20 s beats the empty HA section.
  finish("");
  // readAll cannot tell an empty value from a missing key, so the raw text is searched for the key
  // itself.
  std::ifstream in(recordsFile());
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("NAMTI="), std::string::npos);  // written, though empty
  EXPECT_EQ(readAll()["HA.CLI1"], "10");
}

TEST_F(Completion, LoadStopsTheMusicAndTheGameClocks) {
  Form1& g = game(false, "3", "4");
  // Both game clocks are started so that the load can be seen stopping them.
  g.TimSmus.setInterval(1000);
  g.TmHour.setInterval(200);
  gs.mci.commands.clear();
  h.load<Form5>();
  // Loading the dialog stops and closes the music device's INTRO tune.
  EXPECT_EQ(gs.mci.commands, (std::vector<std::string>{"STOP INTRO", "CLOSE INTRO"}));
  EXPECT_EQ(g.TimSmus.interval(), 0);
  EXPECT_EQ(g.TmHour.interval(), 0);
  std::string before = g.LbSecs.caption();
  // Five seconds later the game's seconds have not moved.
  h.advance(5000);
  EXPECT_EQ(g.LbSecs.caption(), before);
}

TEST_F(Completion, WithNoLevelInPlayNothingIsAskedOrWritten) {
  fs::create_directories(fs::path(folder) / "Config");
  Form1& g = game(false, "1", "1");
  // With the Normal preview hidden too, no level is in play: no prompt appears, and no file is
  // written although Config exists.
  g.ImEPrev.setVisible(false);
  EXPECT_FALSE(finish("Ed").prompt);
  EXPECT_FALSE(fs::exists(recordsFile()));
}

TEST_F(Completion, HardPreviewDecidesWhenBothAreVisible) {
  Form1& g = game(true, "7", "8");
  // With both previews visible, the records go to Hard's section only.
  g.ImEPrev.setVisible(true);
  finish("Flo");
  EXPECT_EQ(readAll()["HA.CLI1"], "7");
  EXPECT_EQ(readAll()["EA.CLI1"], "");
}

TEST_F(Completion, ARecordThatCannotBeWrittenIsReportedAndTheDialogStillCloses) {
  // A file where the Config folder should be: the folder cannot be made.
  std::ofstream(fs::path(folder) / "Config") << "not a folder";
  game(false, "10", "20");
  EXPECT_TRUE(finish("Gus").prompt);
  ASSERT_EQ(h.host().messages.size(), 1u);
  // The write failure is told once, and the message contains "could not be saved".
  EXPECT_NE(h.host().messages[0].find("could not be saved"), std::string::npos);
  std::ifstream in(fs::path(folder) / "Config");
  std::string left;
  std::getline(in, left);
  // The file standing in for the folder keeps its text.
  EXPECT_EQ(left, "not a folder");
  EXPECT_TRUE(h.rt().isLoaded<Form1>());  // the game goes on to its Back action
}

TEST_F(Completion, TheGameWindowsHandOverShowsTheDialogAndStoresTheRecord) {
  writeRecordsFile(kStored);
  Form1& g = game(true, "21", "99");
  g.LbCount.setCaption("01:39");
  h.whenModal([&](forms::Form& f) {
    auto& d = static_cast<Form5&>(f);
    EXPECT_EQ(d.LbCount.caption(), "01:39");
    EXPECT_EQ(d.LbClicks.caption(), "21");
    EXPECT_TRUE(d.Text1.visible());
    h.type(d.Text1, "Ivy");
    h.click(d.Label3);
  });
  // The real hand-over fills and shows the dialog from the game window itself.
  GameExits::HandOverSolvedGame(g);
  EXPECT_EQ(h.host().modals, std::vector<std::string>{"Form5"});
  Records r = readAll();
  EXPECT_EQ(r["HA.NAMCL"], "Ivy");
  // 21 < 40 clicks and 99 < 200 s, so one name takes both records.
  EXPECT_EQ(r["HA.NAMTI"], "Ivy");
  EXPECT_EQ(r["HA.TIE2"], "99");
}

TEST_F(Completion, AFullDiskStoresNoneOfTheRecordsAndSaysWhereAndWhy) {
  const struct {
    const char* what;
    const char* clicks;
    const char* seconds;
    const char* message;
  } cases[] = {
      {"the clicks record", "32", "250", "Your record could not be saved: "},
      {"both records", "32", "11", "Your records could not be saved: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeRecordsFile(kStored);
    h.host().messages.clear();
    // "32" clicks and "250" s beat the clicks record only. With "11" s both records are beaten,
    // since 11 is below the 300 and 200 stored.
    game(false, c.clicks, c.seconds);
    {
      // Room for the clicks and time of the new record, not for the longer name.
      support::FileSizeLimit full(std::string(kStored).size() + 1);
      // With "Annabel" replacing a three-letter name, the file grows by 4 or more bytes per
      // record, past the limit of one byte over the stored size.
      ASSERT_TRUE(full.ok());
      EXPECT_TRUE(finish("Annabel").prompt);
    }
    // Byte for byte as before: no record is written when the whole write cannot be.
    EXPECT_EQ(recordsBytes(), kStored) << "a record was stored in part";
    ASSERT_EQ(h.host().messages.size(), 1u);
    // The message says "record" for one beaten record and "records" for two, then the path and the
    // system's reason.
    EXPECT_EQ(h.host().messages[0],
              c.message + recordsFile().string() + ": File too large. The records file was left as it was.");
    // Nothing left but the file and the writers' lock file.
    EXPECT_EQ(std::distance(fs::directory_iterator(recordsFile().parent_path()), {}), 2);
    // The lock file sits beside the records file, a dot before its name and ".lock" after it.
    EXPECT_TRUE(fs::is_regular_file(recordsFile().parent_path() / ".Pelset.dll.lock"));
  }
}

TEST_F(Completion, ARecordsFileThatMustNotBeReplacedIsLeftAndTheFailureTold) {
  const fs::path elsewhere = fs::path(folder) / "elsewhere.txt";
  // The length 4 is given because the literal holds zero bytes, which the plain char-pointer
  // constructor would stop at. Each character of kStored then follows, padded with three zero
  // bytes.
  std::string utf32Stored("\xFF\xFE\0\0", 4);
  for (char c : std::string(kStored)) utf32Stored += std::string(1, c) + std::string(3, '\0');
  const struct {
    const char* what;
    std::function<void()> make;
    std::function<bool()> untouched;
    const char* reason;
  } cases[] = {
      {"read-only",
       [&] {
         writeRecordsFile(kStored);
         ::chmod(recordsFile().c_str(), 0444);
       },
       [&] { return recordsBytes() == kStored; }, "Permission denied"},
      {"a named pipe", [&] { ::mkfifo(recordsFile().c_str(), 0666); }, [&] { return fs::is_fifo(recordsFile()); },
       "not a regular file"},
      {"a link",
       [&] {
         std::ofstream(elsewhere) << kStored;
         // The records path becomes a symbolic link to a file outside Config.
         fs::create_symlink(elsewhere, recordsFile());
       },
       [&] {
         std::ifstream in(elsewhere);
         std::stringstream s;
         s << in.rdbuf();
         return fs::is_symlink(recordsFile()) && s.str() == kStored;
       },
       "a symbolic link, which is not written through"},
      {"in UTF-32, whose records cannot be read", [&] { writeRecordsFile(utf32Stored); },
       [&] { return recordsBytes() == utf32Stored; },
       "written in UTF-32LE, a text encoding that is not read here; the file is not written into"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from an empty Config folder, so no earlier file, pipe or link is left.
    fs::remove_all(fs::path(folder) / "Config");
    fs::create_directories(fs::path(folder) / "Config");
    c.make();
    // In a child, so that a wait on the pipe would end the test rather than hang it.
    EXPECT_EQ(support::runInChild(
                  [&] {
                    game(false, "10", "20");
                    // Distinct exit codes tell whether the prompt was missing (1), the message
                    // count was wrong (2), or its text differed (3).
                    if (!finish("Ann").prompt) return 1;
                    const auto& shown = h.host().messages;
                    if (shown.size() != 1) return 2;
                    // No records were stored: the game beats both.
                    const std::string expected = "Your records could not be saved: " + recordsFile().string() + ": " +
                                                 c.reason + ". The records file was left as it was.";
                    if (shown[0] == expected) return 0;
                    std::fprintf(stderr, "told: %s\n", shown[0].c_str());
                    return 3;
                  },
                  10000),
              0);
    // Checked in the parent after the child has ended.
    EXPECT_TRUE(c.untouched());
  }
}

TEST_F(Completion, TheNameIsOneLineOfAtMost13LettersAndStoredAsShown) {
  // Each of the fourteen copies of `smile` is four bytes, but counts as one letter toward the
  // limit.
  const std::string smile = "\xF0\x9F\x98\x80";
  std::string fourteen;
  for (int i = 0; i < 14; ++i) fourteen += smile;
  const struct {
    std::string typed, shown;
  } cases[] = {
      {"Ann\r\nLee\nX\rY\u2028Z", "Ann Lee X Y Z"},
      {fourteen, fourteen.substr(0, 13 * smile.size())},
      {"Zo\xC3\xAB " + fourteen, "Zo\xC3\xAB " + fourteen.substr(0, 9 * smile.size())},
      // Pasted controls become blanks; direction overrides go and leave room for letters.
      {"\x01"
       "Ann\x1B[0m\vB\f\xC2\x85"
       "C",
       " Ann [0m B  C"},
      {"\u202E\u2066"
       "abcdefghijklm\u2069",
       "abcdefghijklm"},
  };
  for (const auto& c : cases) {
    // An empty records file lets every game set a record, so the prompt always appears.
    writeRecordsFile("");
    game(false, "10", "20");
    Form5& d = h.load<Form5>();
    // Filled by hand because finish() is not used; the dialog is shown directly to read the box
    // before Close.
    d.LbClicks.setCaption("10");
    CheckNewRecord(h.rt());
    std::string shown;
    h.whenModal([&](forms::Form&) {
      h.type(d.Text1, c.typed);
      // Read before Close: what the box shows after typing.
      shown = d.Text1.text();
      h.click(d.Label3);
    });
    d.ShowModal();
    EXPECT_EQ(shown, c.shown);
    // The stored name is exactly what the box showed.
    EXPECT_EQ(readAll()["EA.NAMCL"], c.shown);
  }
}

TEST_F(Completion, TwoCopiesClosingAtOnceKeepTheBetterOfEachRecordAndLoseNone) {
  // Each beats the stored records and one of the other's: whichever stores first, the
  // clicks record must end as Ann's and the time record as Bob's.
  const struct { const char *name, *clicks, *seconds; } copies[] = {{"Ann", "30", "150"}, {"Bob", "35", "100"}};
  // Repeated so that different orderings of the two saves get a chance to occur.
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    writeRecordsFile(kStored);
    // A starting gun: each child blocks reading the pipe, and the read returns 0 only once every
    // write end is closed. So each child closes its copy, and the parent closes its own after both
    // forks.
    int gun[2];
    ASSERT_EQ(::pipe(gun), 0);
    pid_t pids[2];
    for (int i = 0; i < 2; ++i) {
      pids[i] = ::fork();
      ASSERT_GE(pids[i], 0);
      if (pids[i] == 0) {
        ::close(gun[1]);
        game(false, copies[i].clicks, copies[i].seconds);
        char go;
        // A byte or an error instead of end-of-file fails the child with code 3.
        if (::read(gun[0], &go, 1) != 0) ::_exit(3);  // both start when the pipe closes
        finish(copies[i].name);
        ::_exit(h.host().messages.empty() ? 0 : 1);
      }
    }
    ::close(gun[0]);
    ::close(gun[1]);
    for (pid_t pid : pids) {
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      // Exit 0 means the copy was shown no message, so its save was not reported lost.
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a copy was told its record was not saved";
    }
    Records r = readAll();
    EXPECT_EQ(r["EA.NAMCL"] + " " + r["EA.CLI1"] + " " + r["EA.TIE1"], "Ann 30 150");
    EXPECT_EQ(r["EA.NAMTI"] + " " + r["EA.CLI2"] + " " + r["EA.TIE2"], "Bob 35 100");
  }
}

TEST_F(Completion, ACloseWaitsForAnotherCopysSaveAndThenTestsAgainstIt) {
  writeRecordsFile(kStored);
  // Only the clicks of the Normal clicks record change, from 40 to 20, and the length stays the
  // same.
  const std::string better = std::string(kStored).replace(std::string(kStored).find("CLI1=40"), 7, "CLI1=20");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  // Another copy in the middle of its save: it holds the lock, then stores a record of
  // 20 clicks and ends.
  pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    // Zero wait: the child must get the lock at once or exit 1.
    auto lock = platform::IniLock::take(Module3::RecordsFilePath(folder), std::chrono::milliseconds(0));
    if (!lock) ::_exit(1);
    // Tells the parent the lock is held, so the parent's Close surely meets it.
    if (::write(ready[1], "x", 1) != 1) ::_exit(2);
    // Holds the lock for 300 ms, then writes the better record and ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::ofstream(recordsFile(), std::ios::binary | std::ios::trunc) << better;
    ::_exit(0);
  }
  char x;
  // Blocks until the child holds the lock.
  ASSERT_EQ(::read(ready[0], &x, 1), 1);
  // 25 clicks beat the 40 this copy saw, not the 20 stored meanwhile.
  game(false, "25", "250");
  EXPECT_TRUE(finish("Ann").prompt);
  int status = 0;
  ASSERT_EQ(::waitpid(other, &status, 0), other);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The file ends exactly as the other copy wrote it, and this copy is shown no failure.
  EXPECT_EQ(recordsBytes(), better);
  EXPECT_TRUE(h.host().messages.empty());
}

TEST_F(Completion, ACloseThatCannotHaveTheLockInTimeTellsThePlayerAndLeavesTheFile) {
  writeRecordsFile(kStored);
  // Another copy that holds the records file's lock for longer than a save may wait.
  auto held = platform::IniLock::take(Module3::RecordsFilePath(folder));
  // Held in this process for the whole test, so the Close can never get it.
  ASSERT_TRUE(held);
  game(false, "30", "250");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(finish("Ann").prompt);
  // The Close gave up only after waiting at least the lock wait.
  EXPECT_GE(std::chrono::steady_clock::now() - start, platform::kIniLockWait);
  ASSERT_EQ(h.host().messages.size(), 1u);
  EXPECT_EQ(h.host().messages[0], "Your record could not be saved: " + recordsFile().string() +
                                      ": locked by another program for more than 5 seconds. The records file was "
                                      "left as it was.");
  // A lock not obtained leaves the file as it was.
  EXPECT_EQ(recordsBytes(), kStored);
}
