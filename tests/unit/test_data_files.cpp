// Data files read safely, and paths under a program folder whatever its name: only a regular
// file is read, at once and within its bound; the program folder is taken as it is, and
// only the part the game writes Windows-style is mapped.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "chrome/music_channel.h"
#include "platform/data_file.h"
#include "platform/ini.h"
#include "platform/mci.h"
#include "platform/midi_file.h"
#include "platform/paths.h"
#include "platform/pictures.h"
#include "platform/sequencer.h"
#include "records/module3_records_file.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Parent folders are made first, so a file can be placed at any depth. Binary mode writes the
// bytes unchanged, including the "\r\n" pairs in the records text.
void writeFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// What can stand where a data file should: each is read or refused at once.
struct Standin {
  const char* name;
  void (*make)(const fs::path&);
  // Whether readDataFile, called with a bound of 4096, must return bytes.
  bool read;
};

// The 4096 and 4097 cases pin the bound as inclusive: exactly 4096 bytes is read, and one byte
// more is refused.
const Standin kStandins[] = {
    {"a regular file", [](const fs::path& p) { writeFile(p, "data"); }, true},
    {"a file of exactly the bound", [](const fs::path& p) { writeFile(p, std::string(4096, 'x')); }, true},
    {"a file past the bound", [](const fs::path& p) { writeFile(p, std::string(4097, 'x')); }, false},
    {"a large sparse file",
     [](const fs::path& p) {
       // A file of size 1 << 40 is made by resizing an empty file, so no data is written. Only a
       // refusal by size can answer within the 5-second limit.
       writeFile(p, "");
       fs::resize_file(p, std::uintmax_t(1) << 40);
     },
     false},
    {"missing", [](const fs::path&) {}, false},
    {"a folder", [](const fs::path& p) { fs::create_directories(p); }, false},
    {"a named pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, false},
    {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, false},
    {"a link to a regular file",
     [](const fs::path& p) {
       // The target sits beside the link, with ".real" added to its name. Following the link to a
       // regular file is expected to read it.
       writeFile(p.string() + ".real", "data");
       fs::create_symlink(p.string() + ".real", p);
     },
     true},
};

TEST(DataFile, OnlyARegularFileIsReadAndWithinItsBound) {
  support::TempFolder temp("tp-datafile");
  int n = 0;
  for (const Standin& s : kStandins) {
    SCOPED_TRACE(s.name);
    const fs::path p = fs::path(temp.path()) / ("f" + std::to_string(++n));
    s.make(p);
    std::string reason;
    // A pipe with no writer or /dev/zero could block or stream without end if opened and read. The
    // timing check catches such a hang.
    const auto start = std::chrono::steady_clock::now();
    const auto bytes = platform::readDataFile(p.string(), 4096, &reason);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(bytes.has_value(), s.read) << reason;
    // Every refusal must carry a reason, and the reason is printed whenever the read/refused
    // outcome is wrong.
    if (!s.read) {
      EXPECT_FALSE(reason.empty());
    }
  }
}

TEST(DataFile, ATuneThatIsAPipeOrEndlessIsASilentTuneAtOnce) {
  support::TempFolder temp("tp-tune");
  const fs::path tune = fs::path(temp.path()) / "Data" / "Music" / "TYIntro.mus";
  fs::create_directories(tune.parent_path());
  // The real sequencer, with nothing to play on: the tune is read before that is found out.
  auto engine = std::make_shared<platform::FluidSynthEngine>(
      platform::AudioOptions{{}, {}, {}, [] { return std::vector<std::string>{}; }});
  for (const Standin& s : kStandins) {
    if (s.read) continue;
    SCOPED_TRACE(s.name);
    fs::remove_all(tune);
    s.make(tune);
    // A fresh interpreter each round means no INTRO alias is left open from the round before.
    platform::MciInterpreter mci(platform::fluidSequencerFactory(engine));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(platform::readTune(tune.string()).has_value());
    const long opened = mci.sendString("OPEN " + temp.path() + "\\data\\MUSIC\\TYIntro.mus TYPE SEQUENCER ALIAS INTRO");
    EXPECT_NE(opened, platform::kMciOk);
    // Since the open failed, INTRO names nothing, and PLAY answers kMciNotOpen.
    EXPECT_EQ(mci.sendString("PLAY INTRO FROM 0"), platform::kMciNotOpen);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
}

// Past its bound the records file reads as none; it is then not rewritten either, which
// would keep none of the records it may hold.
TEST(DataFile, ARecordsFileTooLargeToReadIsNotRewritten) {
  support::TempFolder temp("tp-records-large");
  const std::string path = Module3::RecordsFilePath(temp.path());
  const fs::path native = fs::path(temp.path()) / "Config" / "Pelset.dll";
  writeFile(native, "[EA]\r\nNAMCL=Eve\r\n");
  // The section text stays at the start, and the resize pads it with zero bytes up to one past
  // kMaxRecordsBytes.
  fs::resize_file(native, platform::kMaxRecordsBytes + 1);
  EXPECT_EQ(Module3::ReadIniValue(path, "EA", "NAMCL"), "");
  platform::IniFailure failure;
  EXPECT_FALSE(platform::writeProfileString("EA", "NAMCL", "Ann", path, &failure));
  EXPECT_EQ(failure.path, native.string());
  EXPECT_EQ(fs::file_size(native), platform::kMaxRecordsBytes + 1);
  // The text is 17 bytes, so 20 keeps it whole plus three zero bytes. Reading "Eve" then shows
  // that the earlier "" came from the size alone.
  fs::resize_file(native, 20);
  EXPECT_EQ(Module3::ReadIniValue(path, "EA", "NAMCL"), "Eve");
}

// Space becomes %20, the non-UTF-8 byte \xe9 becomes %E9, and backslash, '%', '#' and '?' are
// escaped so they come back as path bytes rather than as a query or fragment.
TEST(FileUrl, KeepsEveryByteOfAPath) {
  const struct {
    std::string path, url;
  } cases[] = {
      {"/tmp/a b/help.html", "file:///tmp/a%20b/help.html"},
      {"/tmp/jeux-\xe9t\xe9/x", "file:///tmp/jeux-%E9t%E9/x"},
      {"/tmp/my\\games/%41#?", "file:///tmp/my%5Cgames/%2541%23%3F"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::fileUrlOf(c.path), c.url);
    EXPECT_EQ(platform::nativePathOfUrl(c.url), c.path);
  }
  // A localhost host is accepted and the fragment is dropped. A scheme in upper case with a single
  // slash is accepted and the query is dropped.
  EXPECT_EQ(platform::nativePathOfUrl("file://localhost/tmp/x.html#part"), "/tmp/x.html");
  EXPECT_EQ(platform::nativePathOfUrl("FILE:/tmp/x.png?size=2"), "/tmp/x.png");
  // Another scheme or another host gives no native path.
  EXPECT_EQ(platform::nativePathOfUrl("http://example.org/x"), std::nullopt);
  EXPECT_EQ(platform::nativePathOfUrl("file://elsewhere/tmp/x"), std::nullopt);
}

// A program folder under names a Windows path would split or a UTF-8 reader would mangle.
class OddProgramFolder : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    // The odd name is a parent of the program folder, so every path built from the folder carries
    // it.
    folder = (fs::path(temp.path()) / GetParam() / "tessaly-puzzle").string();
    fs::create_directories(folder);
  }
  support::TempFolder temp{"tp-folder"};
  std::string folder;
};

TEST_P(OddProgramFolder, IsTakenAsItIsAndOnlyTheGamesPartIsMapped) {
  writeFile(fs::path(folder) / "Data" / "Music" / "TYIntro.mus", "MThd");
  const std::string native = folder + "/Data/Music/TYIntro.mus";
  // Whatever case the game writes, resolving gives the case on disk, while the folder part,
  // backslash or \xe9 included, is kept byte for byte.
  EXPECT_EQ(platform::resolvePath(folder + Music::kIntroTune), native);
  EXPECT_EQ(platform::resolvePath(folder + "\\DATA\\music\\tyintro.MUS"), native);
  EXPECT_EQ(platform::ShortPathName(folder + Music::kIntroTune), native);
  // A file that is not there is named as it was searched for, in the folder as it is.
  EXPECT_EQ(platform::resolvePath(folder + "\\Data\\Music\\TYGame.mus"), std::nullopt);
  // "data" maps onto the existing "Data" folder, and the missing file keeps its written name.
  // Config does not exist, so only its separators change.
  EXPECT_EQ(platform::mapPath(folder + "\\data\\Music\\TYGame.mus"), folder + "/Data/Music/TYGame.mus");
  EXPECT_EQ(platform::mapPath(folder + "\\Config\\Pelset.dll"), folder + "/Config/Pelset.dll");
}

TEST_P(OddProgramFolder, PicturesTunesAndRecordsWork) {
  const fs::path built(TP_PROGRAM_DIR);
  // Skipped when the built data files are absent.
  if (!fs::exists(built / "Data" / "Music")) GTEST_SKIP() << "the data files are not built";
  fs::copy(built / "Data", fs::path(folder) / "Data", fs::copy_options::recursive);

  platform::FilePictureSource pictures;
  const forms::LoadedPicture preview = pictures.load(folder + "\\Data\\Images\\All\\Level\\Easy\\Pic\\Prevw\\1.pic");
  EXPECT_TRUE(preview) << preview.error;
  const forms::LoadedPicture missing = pictures.load(folder + "\\Data\\Images\\All\\Level\\Easy\\Pic\\Prevw\\30.pic");
  // The error names the mapped native path, with slashes, under the odd folder.
  EXPECT_EQ(missing.error,
            "Cannot read picture file " + folder + "/Data/Images/All/Level/Easy/Pic/Prevw/30.pic: file not found");

  for (const char* tune : {Music::kIntroTune, Music::kGameTune})
    EXPECT_TRUE(platform::readTune(platform::ShortPathName(folder + tune)).has_value()) << tune;

  const std::string records = Module3::RecordsFilePath(folder);
  // Writing the record creates Config/Pelset.dll as a regular file under the odd folder, and it
  // reads back.
  ASSERT_TRUE(Module3::WriteIniValue(records, "EA", "NAMCL", "Eve"));
  EXPECT_TRUE(fs::is_regular_file(fs::path(folder) / "Config" / "Pelset.dll"));
  EXPECT_EQ(Module3::ReadIniValue(records, "EA", "NAMCL"), "Eve");
}

// Test names use the index, because the parameters hold a backslash and non-ASCII bytes that gtest
// names cannot carry.
INSTANTIATE_TEST_SUITE_P(Names, OddProgramFolder, ::testing::Values("my\\games", "jeux-\xe9t\xe9", "plain"),
                         [](const auto& info) { return std::to_string(info.index); });

}  // namespace
