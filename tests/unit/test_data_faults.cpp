// Each data file missing or damaged in turn, in a copy of the built program folder made
// for each case: the player gets a message naming the file or the documented silence,
// the program stays usable, and no stored record is lost.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/form1_game_window.h"
#include "board/level_table.h"
#include "forms/headless.h"
#include "forms/text.h"
#include "platform/mci.h"
#include "platform/pictures.h"
#include "records/form4_records_window.h"
#include "records/form5_completion_dialog.h"
#include "records/module3_records_file.h"
#include "records/record_check.h"
#include "shell/form2_menu_window.h"
#include "shell/form3_help_window.h"
#include "shell/window_navigation.h"
#include "support/game_services.h"
#include "support/process.h"
#include "support/recording_mci.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

enum class Fault { Missing, Empty, Garbage, Truncated };
const Fault kFaults[] = {Fault::Missing, Fault::Empty, Fault::Garbage, Fault::Truncated};

const char* faultName(Fault f) {
  switch (f) {
    case Fault::Missing:
      return "missing";
    case Fault::Empty:
      return "empty";
    case Fault::Garbage:
      return "garbage";
    case Fault::Truncated:
      return "truncated";
  }
  return "?";
}

std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Test names and parameters as readable text (not addresses) in listings.
void PrintTo(Fault f, std::ostream* os) { *os << faultName(f); }

void writeBytes(const fs::path& p, const std::string& bytes) {
  fs::remove(p);  // never write through to anything the copy may share
  std::ofstream(p, std::ios::binary) << bytes;
}

// A sequencer that takes only files that start as a MIDI file does, as the real one
// refuses anything it cannot parse; it plays nothing.
class MidiOnly : public platform::SequencerBackend {
 public:
  explicit MidiOnly(std::vector<std::string>& log) : log_(log) {}
  bool open(const std::string& nativePath) override {
    const bool midi = readBytes(nativePath).rfind("MThd", 0) == 0;
    log_.push_back((midi ? "open " : "refuse ") + fs::path(nativePath).filename().string());
    return midi;
  }
  void playFromStart() override { log_.push_back("play"); }
  void stop() override {}
  void close() override {}

 private:
  std::vector<std::string>& log_;
};

class DataFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path built(TP_PROGRAM_DIR);
    if (!fs::exists(built / "Data" / "Images")) GTEST_SKIP() << "the data files are not built";
    fs::copy(built / "Data", fs::path(folder) / "Data", fs::copy_options::recursive);
    fs::copy(built / "Config", fs::path(folder) / "Config", fs::copy_options::recursive);
  }

  fs::path file(const std::string& relative) const { return fs::path(folder) / relative; }

  void damage(const std::string& relative, Fault fault) {
    const fs::path p = file(relative);
    ASSERT_TRUE(fs::is_regular_file(p)) << p;
    const std::string good = readBytes(p);
    switch (fault) {
      case Fault::Missing:
        fs::remove(p);
        break;
      case Fault::Empty:
        writeBytes(p, "");
        break;
      case Fault::Garbage:
        writeBytes(p, "This is not what it claims to be.\n\x01\x02\xff\xfe");
        break;
      case Fault::Truncated:
        writeBytes(p, good.substr(0, good.size() / 2));
        break;
    }
  }

  Form2& start() {
    StartProgram(h.rt());
    return *h.rt().find<Form2>();
  }

  // From picture 1 to `picture` by the shorter way round.
  void choose(Form2& menu, int picture) {
    if (picture <= 13)
      for (int i = 1; i < picture; ++i) h.click(menu.Image6);
    else
      for (int i = 25; i > picture; --i) h.click(menu.Image5);
    ASSERT_EQ(menu.LbCual.caption(), std::to_string(picture));
  }

  // Play, and the shuffle run to its end.
  Form1* play(Form2& menu) {
    h.click(menu.Image2);
    Form1* game = h.rt().find<Form1>();
    if (game) h.advance(16000);
    return game;
  }

  support::TempFolder temp{"tp-faults"};
  std::string folder = temp.path();  // before the harness, which takes it
  support::GameServices gs;
  std::vector<std::string> sequencer;
  platform::MciInterpreter interpreter{[this] { return std::make_unique<MidiOnly>(sequencer); }};
  RecordingMci mci{interpreter};
  forms::Harness h{[this] {
    forms::Services s = gs.services(folder);
    s.mci = &mci;
    return s;
  }()};
};

// ---- Pictures --------------------------------------------------------------------------

struct PictureCase {
  const char* file;  // under the program folder
  int picture;       // the picture chosen on the menu
  const char* when;  // "load": the menu's load reads it, "arrow": an arrow does, "play": Play does
};

const PictureCase kPictureCases[] = {
    {"Data/Images/All/Level/Easy/Pic/Prevw/1.pic", 1, "load"},
    {"Data/Images/All/Level/Easy/Pic/Prevw/2.pic", 2, "arrow"},
    {"Data/Images/All/Level/Hard/Pic/Prevw/24.pic", 24, "arrow"},
    {"Data/Images/All/Level/Easy/Pic/Shw/2.pic", 2, "play"},
    {"Data/Images/All/Level/Easy/Pic/Big/2.pic", 2, "play"},
    {"Data/Images/All/Level/Hard/Pic/Shw/24.pic", 24, "play"},
    {"Data/Images/All/Level/Hard/Pic/Big/24.pic", 24, "play"},
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.file << " at " << c.when; }

class PictureFaults : public DataFaults, public ::testing::WithParamInterface<std::tuple<PictureCase, Fault>> {};

TEST_P(PictureFaults, AreNamedToThePlayerWhoStaysInAUsableMenu) {
  const auto& [c, fault] = GetParam();
  damage(c.file, fault);
  Form2& menu = start();
  const bool atLoad = std::string(c.when) == "load";
  EXPECT_EQ(h.host().messages.size(), atLoad ? 1u : 0u);
  choose(menu, c.picture);
  if (std::string(c.when) != "play") {
    // No preview, and no picture of another number left standing in its place.
    ASSERT_EQ(h.host().messages.size(), 1u);
    EXPECT_NE(h.host().messages[0].find(" " + file(c.file).string() + ":"), std::string::npos) << h.host().messages[0];
    forms::Image& preview = c.picture <= 7 ? menu.ImgHorizontal : menu.ImgVertical;
    EXPECT_EQ(preview.picture(), nullptr);
    EXPECT_TRUE(preview.visible());
    // The game itself is still there to play.
    Form1* game = play(menu);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->Label1.caption(), "Done");
    return;
  }
  ASSERT_TRUE(h.host().messages.empty()) << h.host().messages[0];
  const int formsBefore = forms::Runtime::liveForms();
  mci.clear();
  EXPECT_EQ(play(menu), nullptr);
  ASSERT_EQ(h.host().messages.size(), 1u);
  EXPECT_EQ(h.host().messages[0], "The picture file " + file(c.file).string() + " is missing or cannot be read.");
  // The player is back on the menu at the same picture, with the intro tune.
  ASSERT_TRUE(h.rt().isLoaded<Form2>());
  EXPECT_TRUE(menu.shown());
  EXPECT_EQ(menu.LbCual.caption(), std::to_string(c.picture));
  EXPECT_EQ(forms::Runtime::liveForms(), formsBefore);
  ASSERT_GE(mci.commands.size(), 2u);
  EXPECT_NE(mci.commands[mci.commands.size() - 2].find("TYIntro.mus"), std::string::npos);
  EXPECT_EQ(mci.commands.back(), "PLAY INTRO FROM 0");
  EXPECT_EQ(mci.results.back(), platform::kMciOk);
  // Another picture still plays.
  h.click(menu.Image6);
  ASSERT_NE(play(menu), nullptr);
  EXPECT_EQ(h.host().messages.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(EachPictureKind, PictureFaults,
                         ::testing::Combine(::testing::ValuesIn(kPictureCases), ::testing::ValuesIn(kFaults)),
                         [](const auto& info) {
                           const PictureCase& c = std::get<0>(info.param);
                           std::string name = fs::path(c.file).parent_path().filename().string() +
                                              std::to_string(c.picture) + "_" + faultName(std::get<1>(info.param));
                           return name;
                         });

// ---- Tunes -----------------------------------------------------------------------------

class TuneFaults : public DataFaults, public ::testing::WithParamInterface<std::tuple<std::string, Fault>> {};

TEST_P(TuneFaults, LeaveTheGameSilentButPlayable) {
  const auto& [tune, fault] = GetParam();
  damage(std::string("Data/Music/") + tune, fault);
  Form2& menu = start();
  Form1* game = play(menu);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->Label1.caption(), "Done");
  h.advance(5000);
  EXPECT_GE(forms::lenientParse(game->LbSecs.caption()), 5);
  h.click(game->Image4);
  ASSERT_TRUE(h.rt().isLoaded<Form2>());
  EXPECT_FALSE(h.rt().isLoaded<Form1>());
  EXPECT_TRUE(h.host().messages.empty());

  // Each OPEN of the damaged tune failed and so did the PLAY after it; the other tune
  // played each time (an OPEN of it may find the alias already open: the menu's load
  // after Back opens the intro a second time).
  int damagedOpens = 0;
  for (std::size_t i = 0; i < mci.commands.size(); ++i) {
    const std::string& cmd = mci.commands[i];
    if (cmd.rfind("OPEN", 0) != 0) continue;
    SCOPED_TRACE(cmd);
    ASSERT_LT(i + 1, mci.commands.size());
    ASSERT_EQ(mci.commands[i + 1], "PLAY INTRO FROM 0");
    const bool damaged =
        fault == Fault::Missing ? cmd.find(".mus") == std::string::npos : cmd.find(tune) != std::string::npos;
    if (damaged) {
      ++damagedOpens;
      EXPECT_NE(mci.results[i], platform::kMciOk);
      EXPECT_EQ(mci.results[i + 1], platform::kMciNotOpen);
    } else {
      EXPECT_EQ(mci.results[i + 1], platform::kMciOk);
    }
  }
  const bool intro = tune == "TYIntro.mus";
  EXPECT_EQ(damagedOpens, intro ? 3 : 1);  // the menu's load, Back, the menu's load again
  for (const std::string& call : sequencer) {
    if (call.rfind("open ", 0) == 0) {
      EXPECT_EQ(call.find(tune), std::string::npos) << call;
    }
  }
  EXPECT_EQ(interpreter.isOpen("INTRO"), !intro);  // back on the menu: silent without its tune
}

// A truncated tune keeps its header; whether it plays in part is the synthesiser's business.
INSTANTIATE_TEST_SUITE_P(EachTune, TuneFaults,
                         ::testing::Combine(::testing::Values(std::string("TYIntro.mus"), std::string("TYGame.mus")),
                                            ::testing::Values(Fault::Missing, Fault::Empty, Fault::Garbage)),
                         [](const auto& info) {
                           return fs::path(std::get<0>(info.param)).stem().string() + "_" +
                                  faultName(std::get<1>(info.param));
                         });

// ---- Help page and window art ----------------------------------------------------------

TEST_F(DataFaults, AMissingOrBrokenHelpPageIsStillNavigatedToAndTheWindowCloses) {
  for (Fault fault : kFaults) {
    SCOPED_TRACE(faultName(fault));
    fs::copy_file(fs::path(TP_PROGRAM_DIR) / "Data/html/help.html", file("Data/html/help.html"),
                  fs::copy_options::overwrite_existing);
    damage("Data/html/help.html", fault);
    Form2& menu = start();
    h.whenModal([&](forms::Form& f) { h.click(static_cast<Form3&>(f).Label1); });
    h.click(menu.Image4);
    ASSERT_FALSE(h.host().navigations.empty());
    EXPECT_EQ(h.host().navigations.back(), folder + "\\data\\html\\help.html");
    EXPECT_FALSE(h.rt().isLoaded<Form3>());
    EXPECT_TRUE(menu.shown());
    menu.Unload();
  }
}

TEST_F(DataFaults, WindowsWhoseBackgroundCannotBeReadKeepTheirWholeRectangle) {
  for (Fault fault : {Fault::Missing, Fault::Garbage, Fault::Truncated}) {
    SCOPED_TRACE(faultName(fault));
    fs::remove_all(file("Data"));
    fs::remove_all(file("Config"));
    SetUp();  // a fresh copy of the art
    damage("Data/Skin/Form1.png", fault);
    damage("Data/Skin/Form2.png", fault);
    Form2& menu = start();
    EXPECT_FALSE(menu.outline().has_value());
    Form1* game = play(menu);
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->outline().has_value());
    EXPECT_EQ(game->Label1.caption(), "Done");
    EXPECT_TRUE(game->ImgBanner.picture() != nullptr);  // the other art is still there
    h.click(game->Image4);
    ASSERT_TRUE(h.rt().isLoaded<Form2>());
    EXPECT_TRUE(h.host().messages.empty());
    h.rt().find<Form2>()->Unload();
  }
}

// ---- The records file ------------------------------------------------------------------

const std::string kStored =
    "[EA]\r\nNAMCL=Eve\r\nCLI1=40\r\nTIE1=300\r\nNAMTI=Eli\r\nCLI2=60\r\nTIE2=200\r\n"
    "[HA]\r\nNAMCL=Hal\r\nCLI1=41\r\nTIE1=301\r\nNAMTI=Hob\r\nCLI2=61\r\nTIE2=201\r\n";

std::string binaryJunk() {
  std::mt19937 gen(7);
  std::string s("\x00\xff\xfe[E\x00]\r\rCLI1=\x80\x81", 16);
  for (int i = 0; i < 4096; ++i) s += char(gen() & 0xFF);
  return s;
}

std::string oneMegabyte() {
  std::string filler = "[Notes]\r\n";
  for (int i = 0; filler.size() < (1u << 20); ++i) filler += "line" + std::to_string(i) + "=kept as it stands\r\n";
  return filler;
}

const std::string kLongLine = "NAMCL=" + std::string(10000, 'x');

struct RecordsCase {
  const char* name;
  std::optional<std::string> text;   // nothing: no records file
  bool holdsRecords;                 // kStored's records are in it
  std::vector<std::string> survive;  // must still be in the file after a record is written
};

std::vector<RecordsCase> recordsCases() {
  const std::string junk = binaryJunk();
  const std::string mega = oneMegabyte();
  const std::string longHard = "[HA]\r\n" + kLongLine + "\r\nCLI1=41\r\nTIE2=201\r\n";
  return {
      {"missing", std::nullopt, false, {}},
      {"empty", std::string(), false, {}},
      {"garbage text",
       "Not a records file at all\n= = =\n[[[\nCLI1\n",
       false,
       {"Not a records file at all\n= = =\n[[[\nCLI1\n"}},
      {"binary junk", junk, false, {junk}},
      {"one megabyte", kStored + mega, true, {mega, "[HA]\r\nNAMCL=Hal\r\nCLI1=41\r\n"}},
      {"line of 10000 characters", kStored.substr(0, kStored.find("[HA]")) + longHard, true, {longHard}},
  };
}

class RecordsFaults : public DataFaults {
 protected:
  fs::path records() const { return file("Config/Pelset.dll"); }

  void put(const RecordsCase& c) {
    fs::remove_all(records());
    if (c.text) writeBytes(records(), *c.text);
  }

  std::string read(const char* section, const char* key) {
    return Module3::ReadIniValue(Module3::RecordsFilePath(folder), section, key);
  }

  // A Normal game played to one move before the end, finished by a click that makes
  // `clicks` clicks in `seconds` seconds; the dialog is closed after typing `name` if asked.
  // Returns whether the name was asked for.
  bool completeGame(const std::string& clicks, const std::string& seconds, const std::string& name) {
    Form2& menu = start();
    Form1* game = play(menu);
    EXPECT_NE(game, nullptr);
    if (!game) return false;
    const Levels::Level& level = Levels::kNormal;
    const int last = level.count();
    for (int n = 1; n < last; ++n) {
      (game->*level.tiles[std::size_t(n - 1)]).setLeft(level.geometry.homeLeft(n));
      (game->*level.tiles[std::size_t(n - 1)]).setTop(level.geometry.homeTop(n));
    }
    forms::Image& lastTile = game->*level.tiles[std::size_t(last - 1)];
    lastTile.setLeft(level.geometry.homeLeft(last + 1));
    lastTile.setTop(level.geometry.homeTop(last + 1));
    (game->*level.blank).setLeft(level.geometry.homeLeft(last));
    (game->*level.blank).setTop(level.geometry.homeTop(last));
    game->LbClicks.setCaption(std::to_string(std::stoi(clicks) - 1));
    game->LbSecs.setCaption(seconds);
    bool asked = false;
    h.whenModal([&](forms::Form& f) {
      auto& dialog = static_cast<Form5&>(f);
      asked = dialog.Text1.visible();
      if (asked) h.type(dialog.Text1, name);
      h.click(dialog.Label3);
    });
    h.click(lastTile);
    EXPECT_EQ(h.host().modals.size(), 1u);
    EXPECT_FALSE(h.rt().isLoaded<Form1>());
    EXPECT_TRUE(h.rt().isLoaded<Form2>());
    return asked;
  }
};

TEST_F(RecordsFaults, AGameThatBeatsNothingLeavesTheFileByteForByte) {
  for (const RecordsCase& c : recordsCases()) {
    if (!c.holdsRecords) continue;
    SCOPED_TRACE(c.name);
    put(c);
    const auto before = fs::last_write_time(records());
    EXPECT_FALSE(completeGame("50", "250", "Ann"));
    EXPECT_EQ(readBytes(records()), *c.text);
    EXPECT_EQ(fs::last_write_time(records()), before);
    EXPECT_TRUE(h.host().messages.empty()) << h.host().messages[0];
    h.rt().find<Form2>()->Unload();
    h.host().modals.clear();
  }
}

TEST_F(RecordsFaults, ABeatenRecordIsStoredAndEverythingElseInTheFileSurvives) {
  for (const RecordsCase& c : recordsCases()) {
    SCOPED_TRACE(c.name);
    put(c);
    const std::string hardName = read("HA", "NAMCL"), hardClicks = read("HA", "CLI1"), hardTime = read("HA", "TIE2");
    EXPECT_TRUE(completeGame("30", "100", "Ann"));
    EXPECT_TRUE(h.host().messages.empty()) << h.host().messages[0];
    EXPECT_EQ(read("EA", "NAMCL"), "Ann");
    EXPECT_EQ(read("EA", "CLI1"), "30");
    EXPECT_EQ(read("EA", "TIE1"), "100");
    EXPECT_EQ(read("EA", "NAMTI"), "Ann");
    EXPECT_EQ(read("EA", "CLI2"), "30");
    EXPECT_EQ(read("EA", "TIE2"), "100");
    EXPECT_EQ(read("HA", "NAMCL"), hardName);
    EXPECT_EQ(read("HA", "CLI1"), hardClicks);
    EXPECT_EQ(read("HA", "TIE2"), hardTime);
    const std::string after = readBytes(records());
    for (const std::string& s : c.survive)
      EXPECT_NE(after.find(s), std::string::npos) << "lost " << s.size() << " bytes starting " << s.substr(0, 20);
    h.rt().find<Form2>()->Unload();
    h.host().modals.clear();
  }
}

TEST_F(RecordsFaults, ARecordsFileThatIsAFolderReadsAsNoRecordsAndTheFailedSaveIsReported) {
  fs::remove_all(records());
  fs::create_directories(records() / "inside");
  EXPECT_TRUE(completeGame("30", "100", "Ann"));
  ASSERT_EQ(h.host().messages.size(), 1u);
  EXPECT_NE(h.host().messages[0].find("could not be saved"), std::string::npos) << h.host().messages[0];
  EXPECT_TRUE(fs::is_directory(records() / "inside"));
}

TEST_F(RecordsFaults, AHugeFileOfBlankLinesIsReadAndWrittenInLittleMoreMemoryThanItsSize) {
  // Blank lines by the million, the records after them. A structure per line costs many
  // times the two bytes of each line, on every one of the reads.
  const std::size_t blankBytes = std::size_t(24) << 20;
  {
    std::string text;
    text.reserve(blankBytes + kStored.size());
    while (text.size() < blankBytes) text += "\r\n";
    text += kStored;
    writeBytes(records(), text);
  }
  const auto fileBytes = long(fs::file_size(records()));

  // Measured in a child of its own, from a game window and dialog already loaded: the
  // records window's reads, the record check's and the Close's reads and write.
  const int outcome = support::runInChild(
      [&] {
        Form1& game = h.load<Form1>();
        game.ImGPrev.setVisible(false);
        game.ImEPrev.setVisible(true);
        game.LbClicks.setCaption("30");
        game.LbSecs.setCaption("100");
        Form5& dialog = h.load<Form5>();
        const long before = support::peakMemoryBytes();

        Form4& window = h.load<Form4>();
        if (window.HName1.caption() != "Hal" || window.ETime2.caption() != "03:20") return 1;
        CheckNewRecord(h.rt());
        if (!dialog.Text1.visible()) return 2;
        h.type(dialog.Text1, "Ann");
        dialog.Label3_Click();
        if (!h.host().messages.empty()) return 3;
        const long grown = support::peakMemoryBytes() - before;
        std::fprintf(stderr, "memory grew by %.1f MB for a file of %.1f MB\n", grown / 1048576.0,
                     fileBytes / 1048576.0);
#if !defined(__SANITIZE_ADDRESS__)
        // Each read holds the file once; the write the old and the new text at most.
        if (grown > 3 * fileBytes) return 4;
#endif
        return 0;
      },
      120000);
  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(read("EA", "NAMCL"), "Ann");
  EXPECT_EQ(read("EA", "TIE2"), "100");
  EXPECT_EQ(read("HA", "NAMTI"), "Hob");
  EXPECT_EQ(long(fs::file_size(records())), fileBytes);  // every value replaced by one as long
}

}  // namespace
