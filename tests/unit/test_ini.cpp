// The INI routines behind the records file: round trips of awkward values, the 254
// character cut, lookups, hand-written files, what a write keeps and how it fails.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/ini.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using platform::getProfileString;
using platform::writeProfileString;

namespace {

class IniFile : public ::testing::Test {
 protected:
  // The game's way of naming the file: a folder and a backslash path below it.
  std::string gamePath(const std::string& rel = "\\Config\\Pelset.dll") const { return dir.string() + rel; }
  fs::path file() const { return dir / "Config" / "Pelset.dll"; }

  void put(const fs::path& p, const std::string& text) const {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  static std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string read(const std::string& section, const std::string& key, std::size_t buffer = 100000) const {
    std::string out;
    getProfileString(section, key, "", out, buffer, gamePath());
    return out;
  }
  std::size_t entries() const { return std::size_t(std::distance(fs::directory_iterator(dir / "Config"), {})); }

  support::TempFolder temp{"tp-ini"};
  fs::path dir = temp.path();
};

std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

const std::vector<std::string>& awkwardValues() {
  static const std::vector<std::string> values = {
      "",
      "Ana",
      " lead",
      "trail ",
      "  both  ",
      "\tTabbed\t",
      "\"quoted\"",
      "\"",
      "say \"hi\" now",
      "\"unclosed",
      "a=b",
      "=",
      "; not a comment",
      "# nor this",
      "[EA]",
      "]",
      "back\\slash",
      "\\",
      "ends\\",
      "\\\"",
      "\\n is not a line break",
      "line\nbreak",
      "cr\r\nlf",
      std::string("nul\0byte", 8),
      "\x01\x1f\x7f",
      "Ñandú Zoë",
      "日本語の名前",
      "😀 emoji",
      "\xC3 stray \xFF bytes",
      repeat("x", 254),
      repeat("y", 255),
      repeat("z", 300),
  };
  return values;
}

TEST_F(IniFile, EveryValueReadsBackExactlyBesideTheOthers) {
  const auto& values = awkwardValues();
  auto key = [](std::size_t i) { return std::string("K").append(std::to_string(i)); };
  for (std::size_t i = 0; i < values.size(); ++i) ASSERT_TRUE(writeProfileString("EA", key(i), values[i], gamePath()));
  ASSERT_TRUE(writeProfileString("HA", "NAMCL", "after", gamePath()));
  for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(read("EA", key(i)), values[i]) << "value " << i;
  EXPECT_EQ(read("HA", "NAMCL"), "after");

  // Written again under one key, each replaces the last and reads back the same.
  for (const std::string& v : values) {
    ASSERT_TRUE(writeProfileString("EA", "NAMCL", v, gamePath()));
    ASSERT_EQ(read("EA", "NAMCL"), v);
  }
  // No value made a line of its own.
  std::string text = slurp(file());
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::ptrdiff_t(values.size() + 5));
}

TEST_F(IniFile, AReadGivesAtMostBufferLessOneCharactersAndCountsThem) {
  std::string e = "\xC3\xA9";         // é, two bytes
  std::string euro = "\xE2\x82\xAC";  // €, three bytes
  struct Case {
    std::string stored;
    std::string expected;
    std::size_t count;
  } cases[] = {
      {"Ana", "Ana", 3},
      {e + euro, e + euro, 2},  // counted in letters, not bytes
      {repeat("a", 254), repeat("a", 254), 254},
      {repeat("a", 255), repeat("a", 254), 254},
      {repeat("a", 300), repeat("a", 254), 254},
      {repeat(e, 254), repeat(e, 254), 254},
      {repeat(e, 253) + euro + euro, repeat(e, 253) + euro, 254},
      {repeat("a", 253) + "\xF0\x9F\x98\x80" + "b", repeat("a", 253) + "\xF0\x9F\x98\x80", 254},
      {repeat("a", 253) + "\xC3" + "bc", repeat("a", 253) + "\xC3", 254},  // a stray byte is one
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(writeProfileString("EA", "NAMCL", c.stored, gamePath()));
    std::string out;
    EXPECT_EQ(getProfileString("EA", "NAMCL", "", out, 255, gamePath()), c.count);
    EXPECT_EQ(out, c.expected);
  }

  std::string out = "junk";
  EXPECT_EQ(getProfileString("EA", "NAMCL", "", out, 1, gamePath()), 0u);
  EXPECT_EQ(out, "");
  EXPECT_EQ(getProfileString("EA", "NAMCL", "", out, 0, gamePath()), 0u);
  EXPECT_EQ(out, "");
}

TEST_F(IniFile, MissingFileSectionOrKeyGivesTheDefault) {
  std::string out = "junk";
  EXPECT_EQ(getProfileString("EA", "CLI1", "", out, 255, gamePath()), 0u);  // no file
  EXPECT_EQ(out, "");
  EXPECT_EQ(getProfileString("EA", "CLI1", "dflt", out, 255, gamePath()), 4u);
  EXPECT_EQ(out, "dflt");

  put(file(), "[EA]\nCLI1=5\n");
  EXPECT_EQ(getProfileString("HA", "CLI1", "", out, 255, gamePath()), 0u);  // no section
  EXPECT_EQ(out, "");
  EXPECT_EQ(getProfileString("EA", "TIE2", "", out, 255, gamePath()), 0u);  // no key
  EXPECT_EQ(out, "");
  EXPECT_EQ(getProfileString("EA", "CLI1", "", out, 255, gamePath()), 1u);
  EXPECT_EQ(out, "5");
  // A folder where the file should be reads as no file.
  fs::remove(file());
  fs::create_directory(file());
  EXPECT_EQ(getProfileString("EA", "CLI1", "", out, 255, gamePath()), 0u);
}

TEST_F(IniFile, NamesMatchWithoutRegardToCase) {
  put(dir / "config" / "PELSET.DLL", "[ea]\nnamcl=Ana\n");
  EXPECT_EQ(read("EA", "NAMCL"), "Ana");
  EXPECT_EQ(read("Ea", "NamCl"), "Ana");

  // A write finds the same file and the same line rather than adding new ones.
  ASSERT_TRUE(writeProfileString("EA", "NAMCL", "Bea", gamePath()));
  EXPECT_EQ(slurp(dir / "config" / "PELSET.DLL"), "[ea]\nNAMCL=Bea\n");
  EXPECT_FALSE(fs::exists(dir / "Config"));
}

TEST_F(IniFile, AHandWrittenFileReadsAsItLooks) {
  put(file(),
      "\xEF\xBB\xBF; records, edited by hand\r\n"
      "\r\n"
      "[EA]\r\n"
      "NAMCL = Ana Mar\xC3\xAD"
      "a  \r\n"
      "CLI1=  42\r\n"
      "\tTIE1 =83 ; kept, values have no trailing comments\r\n"
      "NAMTI=\"  Bob  \" ignored after the quote\r\n"
      "CLI2 = \"unterminated\r\n"
      "# TIE2 = 7\r\n"
      "this line means nothing\r\n"
      "CLI1=99\r\n"
      "  [ HA ]  \r\n"
      "TIE2=\r\n"
      "[EA]\r\n"
      "TIE2=1\r\n");
  EXPECT_EQ(read("EA", "NAMCL"),
            "Ana Mar\xC3\xAD"
            "a");
  EXPECT_EQ(read("EA", "CLI1"), "42");  // the first of two
  EXPECT_EQ(read("EA", "TIE1"), "83 ; kept, values have no trailing comments");
  EXPECT_EQ(read("EA", "NAMTI"), "  Bob  ");
  EXPECT_EQ(read("EA", "CLI2"), "\"unterminated");
  EXPECT_EQ(read("EA", "TIE2"), "");  // commented out; the second [EA] is not looked at
  EXPECT_EQ(read("HA", "TIE2"), "");
  std::string out;
  EXPECT_EQ(getProfileString("HA", "TIE2", "dflt", out, 255, gamePath()), 0u);  // present, empty
}

TEST_F(IniFile, AWriteKeepsEveryOtherLineAndPlacesNewOnesSensibly) {
  const std::string before =
      "; records\r\n"
      "stray text\r\n"
      "[EA]\r\n"
      "NAMCL=Ana\r\n"
      "; about the clicks\r\n"
      "cli1 = 40\r\n"
      "odd line\r\n"
      "; trailing note\r\n"
      "\r\n"
      "[Other]\r\n"
      "x=\"keep  \"\r\n"
      "[HA]\r\n"
      "TIE2=9";  // no line break at the end
  put(file(), before);
  ASSERT_TRUE(writeProfileString("EA", "CLI1", "38", gamePath()));   // in place
  ASSERT_TRUE(writeProfileString("EA", "TIE1", "83", gamePath()));   // end of its section
  ASSERT_TRUE(writeProfileString("HA", "CLI2", "7", gamePath()));    // end of the file's section
  ASSERT_TRUE(writeProfileString("Extra", "K", " v ", gamePath()));  // new section
  EXPECT_EQ(slurp(file()),
            "; records\r\n"
            "stray text\r\n"
            "[EA]\r\n"
            "NAMCL=Ana\r\n"
            "; about the clicks\r\n"
            "CLI1=38\r\n"
            "odd line\r\n"
            "TIE1=83\r\n"
            "; trailing note\r\n"
            "\r\n"
            "[Other]\r\n"
            "x=\"keep  \"\r\n"
            "[HA]\r\n"
            "TIE2=9\r\n"
            "CLI2=7\r\n"
            "\r\n"
            "[Extra]\r\n"
            "K=\" v \"\r\n");
  EXPECT_EQ(read("Other", "x"), "keep  ");
}

TEST_F(IniFile, AFileThatEndsWithoutALineBreakIsCompletedNotJoined) {
  for (std::string ending : {"", "\r"}) {
    put(file(), "[EA]\r\nCLI1=1" + ending);
    ASSERT_TRUE(writeProfileString("EA", "TIE1", "2", gamePath()));
    EXPECT_EQ(slurp(file()), "[EA]\r\nCLI1=1" + ending + (ending.empty() ? "\r\n" : "\n") + "TIE1=2\r\n");
    put(file(), "[EA]\nCLI1=1" + ending);
    ASSERT_TRUE(writeProfileString("HA", "TIE1", "3", gamePath()));
    EXPECT_EQ(read("EA", "CLI1"), "1");
    EXPECT_EQ(read("HA", "TIE1"), "3");
  }
}

TEST_F(IniFile, NamesThatCannotBeWrittenAreRefused) {
  put(file(), "[EA]\nCLI1=5\n");
  for (auto [section, key] : std::vector<std::pair<std::string, std::string>>{{"E]A", "K"},
                                                                              {" EA", "K"},
                                                                              {"EA\n[HA]", "K"},
                                                                              {"EA", "K=V"},
                                                                              {"EA", ";K"},
                                                                              {"EA", "[K]"},
                                                                              {"EA", "K "},
                                                                              {"EA", "K\r"}}) {
    std::string why;
    EXPECT_FALSE(writeProfileString(section, key, "v", gamePath(), &why)) << section << key;
    EXPECT_NE(why, "");
  }
  EXPECT_EQ(slurp(file()), "[EA]\nCLI1=5\n");
}

TEST_F(IniFile, AMissingConfigFolderIsCreated) {
  ASSERT_FALSE(fs::exists(dir / "Config"));
  ASSERT_TRUE(writeProfileString("EA", "NAMCL", "Ana", gamePath()));
  EXPECT_EQ(slurp(file()), "[EA]\nNAMCL=Ana\n");
}

TEST_F(IniFile, AWriteThatCannotBeDoneReportsFailure) {
  std::string why;
  // The folder cannot be made: its parent is a regular file.
  put(dir / "notafolder", "x");
  EXPECT_FALSE(writeProfileString("EA", "K", "v", gamePath("\\notafolder\\Config\\Pelset.dll"), &why));
  EXPECT_NE(why, "");
  // More than one folder missing is a wrong path, not a missing Config folder.
  EXPECT_FALSE(writeProfileString("EA", "K", "v", gamePath("\\gone\\Config\\Pelset.dll")));
  EXPECT_FALSE(fs::exists(dir / "gone"));
  // The file's name is taken by a folder, which stays as it was.
  fs::create_directories(file() / "inside");
  EXPECT_FALSE(writeProfileString("EA", "K", "v", gamePath()));
  EXPECT_TRUE(fs::is_directory(file() / "inside"));
}

TEST_F(IniFile, AFailedWriteLeavesTheOldFileWhole) {
  const std::string old = "; mine\n[EA]\nNAMCL=Ana\nCLI1=40\n";
  put(file(), old);
  // Running as root, permissions stop nothing; a file size limit does.
  rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 200;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string why;
  bool stored = writeProfileString("EA", "NAMCL", repeat("n", 1000), gamePath(), &why);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(stored);
  EXPECT_NE(why.find("Pelset.dll"), std::string::npos) << why;
  EXPECT_EQ(slurp(file()), old);
  EXPECT_EQ(entries(), 1u) << "the temporary file was left behind";
}

}  // namespace
