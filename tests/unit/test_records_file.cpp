// The records file's access as the game uses it, and the time text of stored seconds.
#include <gtest/gtest.h>

#include <filesystem>

#include "records/module3_records_file.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Negative seconds use floor division. For -1, the minutes are floor(-1/60) = -1 and the seconds
// are -1 - (-60) = 59, giving "-01:59". For -32768, -547 * 60 = -32820, which leaves 52 seconds.
TEST(FormatSeconds, MinutesAndSecondsWithTwoDigitsAtLeast) {
  const std::pair<int, const char*> cases[] = {
      {0, "00:00"},      {59, "00:59"},     {60, "01:00"},  {83, "01:23"},   {6000, "100:00"},
      {32767, "546:07"}, {36000, "600:00"}, {-1, "-01:59"}, {-60, "-01:00"}, {-32768, "-547:52"},
  };
  for (auto [seconds, text] : cases) EXPECT_EQ(Module3::FormatSeconds(seconds), text) << seconds;
}

// Each test gets its own temporary program folder. The records path is derived from it, and the
// Config folder is not created up front.
class RecordsFile : public ::testing::Test {
 protected:
  support::TempFolder temp{"tp-records"};
  std::string programFolder = temp.path();
  std::string path = Module3::RecordsFilePath(programFolder);
};

TEST_F(RecordsFile, LivesInTheConfigFolderOfTheProgramFolder) {
  // The folder is joined with a backslash-separated tail as text, whatever the host's separator.
  EXPECT_EQ(Module3::RecordsFilePath("/opt/tp"), "/opt/tp\\Config\\Pelset.dll");
  ASSERT_TRUE(Module3::WriteIniValue(path, "EA", "CLI1", "40"));
  // The write creates Config and resolves the backslash path onto the real filesystem.
  EXPECT_TRUE(fs::is_regular_file(fs::path(programFolder) / "Config" / "Pelset.dll"));
}

// With no file, every key of both sections reads as an empty string rather than failing.
TEST_F(RecordsFile, NoFileReadsEveryValueAsEmpty) {
  for (const char* section : {"EA", "HA"})
    for (const char* key : {"NAMCL", "CLI1", "TIE1", "NAMTI", "CLI2", "TIE2"})
      EXPECT_EQ(Module3::ReadIniValue(path, section, key), "") << section << key;
}

TEST_F(RecordsFile, ARecordReadsBackAsWrittenAndLeavesTheOthersAlone) {
  // A record's three values, as the completion dialog writes them.
  ASSERT_TRUE(Module3::WriteIniValue(path, "HA", "NAMTI", " Zoë \"Z\" "));
  ASSERT_TRUE(Module3::WriteIniValue(path, "HA", "CLI2", "57"));
  ASSERT_TRUE(Module3::WriteIniValue(path, "HA", "TIE2", "36000"));
  ASSERT_TRUE(Module3::WriteIniValue(path, "EA", "NAMCL", ""));
  EXPECT_EQ(Module3::ReadIniValue(path, "HA", "NAMTI"), " Zoë \"Z\" ");
  EXPECT_EQ(Module3::ReadIniValue(path, "HA", "CLI2"), "57");
  EXPECT_EQ(Module3::ReadIniValue(path, "HA", "TIE2"), "36000");
  EXPECT_EQ(Module3::ReadIniValue(path, "EA", "NAMCL"), "");
  EXPECT_EQ(Module3::ReadIniValue(path, "HA", "NAMCL"), "");
  EXPECT_EQ(Module3::ReadIniValue(path, "EA", "TIE2"), "");

  // Overwriting one key changes only that key. CLI2 in the same section keeps its value.
  ASSERT_TRUE(Module3::WriteIniValue(path, "HA", "TIE2", "41"));
  EXPECT_EQ(Module3::ReadIniValue(path, "HA", "TIE2"), "41");
  EXPECT_EQ(Module3::ReadIniValue(path, "HA", "CLI2"), "57");
}

TEST_F(RecordsFile, ALongValueReadsAsItsFirst254Characters) {
  std::string longName(300, 'n');
  ASSERT_TRUE(Module3::WriteIniValue(path, "EA", "NAMCL", longName));
  // Reads are capped at 254 characters, so a 300-character name comes back cut to its first 254.
  EXPECT_EQ(Module3::ReadIniValue(path, "EA", "NAMCL"), longName.substr(0, 254));
}

TEST_F(RecordsFile, AWriteThatCannotBeStoredSaysSo) {
  fs::remove_all(programFolder);  // no program folder at all: nothing to put Config in
  // With the folder gone, the write reports false and leaves nothing behind to read.
  EXPECT_FALSE(Module3::WriteIniValue(path, "EA", "CLI1", "40"));
  EXPECT_EQ(Module3::ReadIniValue(path, "EA", "CLI1"), "");
}

}  // namespace
