// The INI routines behind the records file: round trips of awkward values, the 254
// character cut, lookups, files written by other programs or by hand, what a write keeps,
// and the files and failures a write must not get wrong.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "forms/text.h"
#include "platform/ini.h"
#include "support/process.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using platform::getProfileString;
using platform::IniEntry;
using platform::IniFailure;
using platform::writeProfileString;
using platform::writeProfileStrings;

namespace {

// Each test gets a fresh folder from support::TempFolder, and every path the tests touch lies
// below it, so files, links and permission changes made by one test never reach another.
class IniFile : public ::testing::Test {
 protected:
  // The game's way of naming the file: a folder and a backslash path below it.
  std::string gamePath(const std::string& rel = "\\Config\\Pelset.dll") const { return dir.string() + rel; }
  // The native form of the default gamePath(): the tests expect reads and writes through the
  // backslash path to land in this file, spelled with this exact case unless a test makes it
  // otherwise.
  fs::path file() const { return dir / "Config" / "Pelset.dll"; }

  // Removes any old entry first, so a link, pipe or read-only file left at p is replaced rather
  // than written through. Binary mode makes CR and LF bytes and byte-order marks land exactly as
  // given.
  void put(const fs::path& p, const std::string& text) const {
    fs::create_directories(p.parent_path());
    fs::remove(p);
    std::ofstream(p, std::ios::binary) << text;
  }
  // Binary mode, so comparisons see line ends, byte-order marks and encodings exactly as the
  // writer left them.
  static std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // An empty default makes a missing key read as the empty string. The large default buffer lets
  // values longer than 254 characters come back whole; the 254-character cut shows only where a
  // test passes a buffer of 255.
  std::string read(const std::string& section, const std::string& key, std::size_t buffer = 100000) const {
    std::string out;
    getProfileString(section, key, "", out, buffer, gamePath());
    return out;
  }
  // Sorted, so tests can compare the exact set of files a write leaves behind, lock file included.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir / "Config")) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  support::TempFolder temp{"tp-ini"};
  // Initialized from temp, which is declared first and so is constructed first; with the two
  // members swapped, dir would read a TempFolder not yet built.
  fs::path dir = temp.path();
};

// n of zero or less gives the empty string.
std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// UTF-16 file bytes, with the byte-order mark.
std::string utf16(std::u16string_view text, bool bigEndian = false) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t u : text) {
    // Splits each UTF-16 code unit into its high and low byte and emits them in the order the
    // byte-order mark announces: é (0x00E9) gives E9 00 little-endian and 00 E9 big-endian.
    // Characters beyond 16 bits already arrive as two surrogate units from the u16string literal,
    // so an emoji becomes four bytes.
    char hi = char(u >> 8), lo = char(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  }
  return out;
}

const std::vector<std::string>& awkwardValues() {
  // Built once, on the first call. The set probes what the file syntax could confuse: blanks at
  // the ends, quote marks, the = ; # [ ] characters, backslashes, control bytes, non-ASCII text,
  // and lengths of 254, 255 and 300 around the read cut. The NUL value is built with an explicit
  // length of 8 because a plain literal would end at the NUL.
  static const std::vector<std::string> values = {
      "",
      "Ana",
      " lead",
      "trail ",
      "  both  ",
      "\tTabbed\t",
      "\"quoted\"",
      "'single'",
      "\"",
      "''",
      "\" x",
      "say \"hi\" now",
      "\"unclosed",
      "a=b",
      "=",
      "; not a comment",
      "# nor this",
      "[EA]",
      "]",
      "C:\\new",
      "\\",
      "ends\\",
      "\\\"",
      std::string("nul\0byte", 8),
      "\x01\x1f\x7f",
      "Ñandú Zoë",
      "日本語の名前",
      "😀 emoji",
      repeat("x", 254),
      repeat("y", 255),
      repeat("z", 300),
  };
  return values;
}

TEST_F(IniFile, EveryValueReadsBackExactlyBesideTheOthers) {
  const auto& values = awkwardValues();
  // One key per value, K0, K1 and so on, all in section EA.
  auto key = [](std::size_t i) { return std::string("K").append(std::to_string(i)); };
  for (std::size_t i = 0; i < values.size(); ++i) ASSERT_TRUE(writeProfileString("EA", key(i), values[i], gamePath()));
  // A second section written after all the EA values, so the checks also show that no EA value
  // spilled into the section that follows.
  ASSERT_TRUE(writeProfileString("HA", "NAMCL", "after", gamePath()));
  for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(read("EA", key(i)), values[i]) << "value " << i;
  EXPECT_EQ(read("HA", "NAMCL"), "after");

  // Written again under one key, each replaces the last and reads back the same.
  for (const std::string& v : values) {
    // Each write replaces NAMCL's value in place, so the file keeps a single NAMCL line in EA
    // however many values pass through it.
    ASSERT_TRUE(writeProfileString("EA", "NAMCL", v, gamePath()));
    ASSERT_EQ(read("EA", "NAMCL"), v);
  }
  // No value made a line of its own: two headers, the keys, NAMCL twice.
  std::string text = slurp(file());
  // Every line ends in a newline, so counting LF counts lines: 31 K lines, the EA and HA headers,
  // NAMCL in HA and NAMCL in EA make 35. A value that broke into two lines would raise the count.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::ptrdiff_t(values.size() + 4));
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
  };
  // Each case rewrites NAMCL and reads it with a buffer of 255, which leaves room for 254
  // characters. The count is in characters, and the cut never splits one. So 253 é plus two €
  // keeps only the first €, and 253 a, an emoji and b keeps the emoji (four bytes but one
  // character) and drops the b.
  for (const Case& c : cases) {
    ASSERT_TRUE(writeProfileString("EA", "NAMCL", c.stored, gamePath()));
    std::string out;
    EXPECT_EQ(getProfileString("EA", "NAMCL", "", out, 255, gamePath()), c.count);
    EXPECT_EQ(out, c.expected);
  }

  // out starts as junk to show that a read with no room clears it. A buffer of 1 leaves room for
  // no character and 0 for nothing at all, so both give zero characters and an empty string.
  std::string out = "junk";
  EXPECT_EQ(getProfileString("EA", "NAMCL", "", out, 1, gamePath()), 0u);
  EXPECT_EQ(out, "");
  EXPECT_EQ(getProfileString("EA", "NAMCL", "", out, 0, gamePath()), 0u);
  EXPECT_EQ(out, "");
}

TEST_F(IniFile, MissingFileSectionOrKeyGivesTheDefault) {
  // A missing file, section or key all give the default. The count returned is the default's
  // length in characters: 4 for dflt, 0 for the empty default.
  std::string out = "junk";
  EXPECT_EQ(getProfileString("EA", "CLI1", "", out, 255, gamePath()), 0u);  // no file
  EXPECT_EQ(out, "");
  EXPECT_EQ(getProfileString("EA", "CLI1", "dflt", out, 255, gamePath()), 4u);
  EXPECT_EQ(out, "dflt");

  // From here the file exists with section EA and key CLI1, so the next two reads miss only the
  // section and then only the key.
  put(file(), "[EA]\nCLI1=5\n");
  EXPECT_EQ(getProfileString("HA", "CLI1", "", out, 255, gamePath()), 0u);  // no section
  EXPECT_EQ(out, "");
  EXPECT_EQ(getProfileString("EA", "TIE2", "", out, 255, gamePath()), 0u);  // no key
  EXPECT_EQ(out, "");
  EXPECT_EQ(getProfileString("EA", "CLI1", "", out, 255, gamePath()), 1u);
  EXPECT_EQ(out, "5");
}

// Files that the Windows routines wrote, or a person did: each file's bytes, and what a
// read of one key gives (nothing: the key is missing).
struct ReadCase {
  // Label shown through SCOPED_TRACE when a case fails.
  const char* what;
  std::string bytes;
  const char* section;
  const char* key;
  std::optional<std::string> value;
};

// Read rules these cases fix: names match in any case, and blanks around names and values are
// dropped. One pair of matching quotes around a whole value is removed, with nothing inside
// decoded. Any line-end style works. A valid UTF-8 value is kept and other bytes are read as
// Windows-1252, value by value. Byte-order marks are skipped, and a lone UTF-16 surrogate becomes
// the replacement character. The first of two keys wins, and only the first of two same-named
// sections is searched. Keys before any section belong to none, and text after a value is never a
// comment.
const ReadCase kReadCases[] = {
    {"LF", "[EA]\nNAMCL=Ann\nCLI1=5\n", "EA", "CLI1", "5"},
    {"CRLF", "[EA]\r\nNAMCL=Ann\r\nCLI1=5\r\n", "EA", "CLI1", "5"},
    {"CR only", "[EA]\rNAMCL=Ann\rCLI1=5\r[HA]\rCLI1=7\r", "EA", "CLI1", "5"},
    {"CR only, second section", "[EA]\rNAMCL=Ann\rCLI1=5\r[HA]\rCLI1=7\r", "HA", "CLI1", "7"},
    {"line ends mixed", "[EA]\rNAMCL=Ann\nCLI1=5\r\nTIE1=9", "EA", "TIE1", "9"},
    {"blank lines everywhere", "\n\r\n\r[EA]\n\n\r\nNAMCL=Ann\n\n", "EA", "NAMCL", "Ann"},
    {"names in any case", "[ea]\nnamCL=Ann\n", "EA", "NAMCL", "Ann"},
    {"blanks around key and value", "[ EA ]\n\t NAMCL =  Ann Lee \t\n", "EA", "NAMCL", "Ann Lee"},
    {"double quotes", "[EA]\nNAMCL=\"  Ann  \"\n", "EA", "NAMCL", "  Ann  "},
    {"single quotes", "[EA]\nNAMCL='Ann'\n", "EA", "NAMCL", "Ann"},
    {"quotes and blanks", "[EA]\nNAMCL=  \"Ann\"  \n", "EA", "NAMCL", "Ann"},
    {"nothing decoded in quotes", "[EA]\nNAMCL=\"C:\\new\"\n", "EA", "NAMCL", "C:\\new"},
    {"quotes only in part", "[EA]\nNAMCL=\"Ann\" Lee\n", "EA", "NAMCL", "\"Ann\" Lee"},
    {"quotes that differ", "[EA]\nNAMCL='Ann\"\n", "EA", "NAMCL", "'Ann\""},
    {"a lone quote", "[EA]\nNAMCL=\"\n", "EA", "NAMCL", "\""},
    {"empty quotes", "[EA]\nNAMCL=\"\"\n", "EA", "NAMCL", ""},
    {"quotes in quotes", "[EA]\nNAMCL=\"'Ann'\"\n", "EA", "NAMCL", "'Ann'"},
    {"Windows-1252", "[EA]\r\nNAMCL=Jos\xE9\r\n", "EA", "NAMCL", "Jos\xC3\xA9"},
    {"Windows-1252 punctuation", "[EA]\r\nNAMCL=\x80 \x93x\x94 \x9F\r\n", "EA", "NAMCL",
     "\xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D \xC5\xB8"},
    {"UTF-8", "[EA]\r\nNAMCL=Jos\xC3\xA9\r\n", "EA", "NAMCL", "Jos\xC3\xA9"},
    {"UTF-8 beside Windows-1252", "[EA]\r\nNAMCL=Jos\xE9\r\nNAMTI=Zo\xC3\xAB\r\n", "EA", "NAMTI", "Zo\xC3\xAB"},
    {"UTF-8 byte-order mark", "\xEF\xBB\xBF[EA]\r\nNAMCL=Ann\r\n", "EA", "NAMCL", "Ann"},
    {"UTF-16 little-endian", utf16(u"[EA]\r\nNAMCL=Jos\u00E9 \U0001F600\r\n"), "EA", "NAMCL",
     "Jos\xC3\xA9 \xF0\x9F\x98\x80"},
    {"UTF-16 big-endian", utf16(u"[HA]\nCLI1=41\n", true), "HA", "CLI1", "41"},
    {"UTF-16 with a lone surrogate", utf16(u"[EA]\nNAMCL=a\xD800z\n"), "EA", "NAMCL", "a\xEF\xBF\xBDz"},
    {"comment lines", "[EA]\n; NAMCL=Old\n# NAMCL=Older\nNAMCL=Ann\n", "EA", "NAMCL", "Ann"},
    {"the first of two keys", "[EA]\nCLI1=42\nCLI1=99\n", "EA", "CLI1", "42"},
    {"the first of two sections", "[EA]\nCLI1=1\n[HA]\n[EA]\nTIE2=2\n", "EA", "TIE2", std::nullopt},
    {"a key before any section", "CLI1=5\n[EA]\n", "EA", "CLI1", std::nullopt},
    {"present but empty", "[EA]\nCLI1=\n", "EA", "CLI1", ""},
    {"no trailing comments", "[EA]\nTIE1=83 ; note\n", "EA", "TIE1", "83 ; note"},
};

TEST_F(IniFile, FilesOfOtherWritersReadAsTheyWereMeant) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.what);
    put(file(), c.bytes);
    std::string out;
    std::size_t n = getProfileString(c.section, c.key, "<none>", out, 255, gamePath());
    EXPECT_EQ(out, c.value.value_or("<none>"));
    std::size_t letters = 0;
    forms::utf8Left(out, 1000, &letters);
    EXPECT_EQ(n, letters);
  }
}

// A write into such a file: the bytes before, the values written, the bytes after.
struct WriteCase {
  const char* what;
  std::optional<std::string> before;  // nothing: no file yet
  // Applied together in one writeProfileStrings call.
  std::vector<IniEntry> writes;
  // The exact bytes of the file after the writes.
  std::string after;
};

// Write rules these cases fix: a new file uses CR LF. Otherwise new lines take the file's first
// line end, and an unended last line is ended first. An existing line keeps its own spelling and
// leading blanks, with only the value replaced. New keys follow the section's last key, before
// comments and blank lines. A value with blanks at its ends or quotes at both ends gets one more
// pair of double quotes, so a read's unquoting returns it. Nothing is escaped, and the encoding is
// kept, with a Windows-1252 file taking UTF-8 bytes for a name it cannot hold.
const WriteCase kWriteCases[] = {
    {"a new file has CR LF",
     std::nullopt,
     {{"EA", "NAMCL", "Ann"}, {"EA", "CLI1", "30"}},
     "[EA]\r\nNAMCL=Ann\r\nCLI1=30\r\n"},
    {"LF stays LF",
     "[EA]\nCLI1=5\n",
     {{"EA", "TIE1", "7"}, {"HA", "CLI1", "3"}},
     "[EA]\nCLI1=5\nTIE1=7\n[HA]\nCLI1=3\n"},
    {"CR only stays CR only",
     "[EA]\rCLI1=5\r[HA]\rCLI1=6\r",
     {{"EA", "TIE1", "7"}},
     "[EA]\rCLI1=5\rTIE1=7\r[HA]\rCLI1=6\r"},
    {"new lines take the first line end", "[EA]\r\nCLI1=5\n", {{"EA", "TIE1", "7"}}, "[EA]\r\nCLI1=5\nTIE1=7\r\n"},
    {"no blank line before a new section",
     "[EA]\r\nCLI1=5\r\n",
     {{"HA", "CLI1", "3"}},
     "[EA]\r\nCLI1=5\r\n[HA]\r\nCLI1=3\r\n"},
    {"a last line without a line end is ended",
     "[EA]\r\nCLI1=1",
     {{"EA", "TIE1", "2"}},
     "[EA]\r\nCLI1=1\r\nTIE1=2\r\n"},
    {"only the value changes",
     "; mine\r\n[ea]\r\n  Namcl = Old  \r\n cli1=5\r\n",
     {{"EA", "NAMCL", "Ann"}},
     "; mine\r\n[ea]\r\n  Namcl = Ann\r\n cli1=5\r\n"},
    {"new keys after the section's last key",
     "[EA]\r\nCLI1=5\r\n; note\r\n\r\n[HA]\r\n",
     {{"EA", "TIE1", "7"}},
     "[EA]\r\nCLI1=5\r\nTIE1=7\r\n; note\r\n\r\n[HA]\r\n"},
    {"blanks at the ends are quoted", "[EA]\r\n", {{"EA", "NAMCL", " Ann "}}, "[EA]\r\nNAMCL=\" Ann \"\r\n"},
    {"a quoted value is quoted once more",
     "[EA]\r\n",
     {{"EA", "NAMCL", "'Ann'"}, {"EA", "NAMTI", "\"B\""}},
     "[EA]\r\nNAMCL=\"'Ann'\"\r\nNAMTI=\"\"B\"\"\r\n"},
    {"no escapes", "[EA]\r\n", {{"EA", "NAMCL", "C:\\new \"x\""}}, "[EA]\r\nNAMCL=C:\\new \"x\"\r\n"},
    {"Windows-1252 stays so",
     "[EA]\r\nNAMCL=Jos\xE9\r\n",
     {{"EA", "NAMTI", "Zo\xC3\xAB \xE2\x82\xAC"}},
     "[EA]\r\nNAMCL=Jos\xE9\r\nNAMTI=Zo\xEB \x80\r\n"},
    {"Windows-1252 file, a name it cannot hold",
     "[EA]\r\nNAMCL=Jos\xE9\r\n",
     {{"EA", "NAMTI", "\xF0\x9F\x98\x80"}},
     "[EA]\r\nNAMCL=Jos\xE9\r\nNAMTI=\xF0\x9F\x98\x80\r\n"},
    {"UTF-8 stays UTF-8",
     "\xEF\xBB\xBF[EA]\r\nNAMCL=Zo\xC3\xAB\r\n",
     {{"EA", "NAMTI", "Jos\xC3\xA9"}},
     "\xEF\xBB\xBF[EA]\r\nNAMCL=Zo\xC3\xAB\r\nNAMTI=Jos\xC3\xA9\r\n"},
    {"UTF-16 stays UTF-16",
     utf16(u"[EA]\r\nNAMCL=Old\r\n"),
     {{"EA", "NAMCL", "Jos\xC3\xA9 \xF0\x9F\x98\x80"}},
     utf16(u"[EA]\r\nNAMCL=Jos\u00E9 \U0001F600\r\n")},
    {"UTF-16 big-endian too", utf16(u"[EA]\n", true), {{"EA", "CLI1", "5"}}, utf16(u"[EA]\nCLI1=5\n", true)},
};

// UTF-32 file bytes, with the byte-order mark.
std::string utf32(std::u32string_view text, bool bigEndian = false) {
  // Prepends the byte-order mark U+FEFF and emits each code point as four bytes, least significant
  // first for little-endian and most significant first for big-endian: A (0x41) becomes 41 00 00
  // 00 or 00 00 00 41.
  std::u32string all = U"\uFEFF";
  all += text;
  std::string out;
  for (char32_t u : all)
    for (int i = 0; i < 4; ++i) out += char(u >> (8 * (bigEndian ? 3 - i : i)));
  return out;
}

TEST_F(IniFile, AFileInAnEncodingNotReadHoldsNoValuesAndIsNeverWritten) {
  const struct {
    const char* encoding;
    std::string bytes;
  } cases[] = {
      {"UTF-32LE", utf32(U"[EA]\r\nNAMCL=Ann\r\nCLI1=40\r\n")},
      {"UTF-32BE", utf32(U"[EA]\r\nNAMCL=Ann\r\nCLI1=40\r\n", true)},
      {"UTF-7", "+/v8-[EA]\r\nNAMCL=Ann\r\nCLI1=40\r\n"},
      {"GB 18030", "\x84\x31\x95\x33[EA]\r\nNAMCL=Ann\r\nCLI1=40\r\n"},
  };
  // For each encoding the file is put in place and every access is checked. A plain read and an
  // IniSnapshot read both find no value. A batch write is refused with the file's path and a
  // reason naming the encoding. The bytes are unchanged afterwards, and the in-memory
  // ini::setValue refuses the same bytes.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding);
    put(file(), c.bytes);
    EXPECT_EQ(read("EA", "CLI1"), "");
    std::string out;
    EXPECT_EQ(platform::IniSnapshot(gamePath()).getString("EA", "NAMCL", "", out, 255), 0u);
    IniFailure why;
    EXPECT_FALSE(writeProfileStrings({{"EA", "NAMCL", "Bo"}, {"EA", "CLI1", "30"}}, gamePath(), &why));
    EXPECT_EQ(why.path, file().string());
    EXPECT_EQ(why.reason, std::string("written in ") + c.encoding +
                              ", a text encoding that is not read here; the file is not written into");
    EXPECT_EQ(slurp(file()), c.bytes);
    EXPECT_FALSE(platform::ini::setValue(c.bytes, "EA", "CLI1", "30"));
  }
}

TEST_F(IniFile, AWriteChangesOnlyWhatItWritesInTheFilesOwnWay) {
  for (const WriteCase& c : kWriteCases) {
    SCOPED_TRACE(c.what);
    // Config is removed between cases so one case's file and lock file cannot affect the next. It
    // is then recreated, so even a case with no file before starts with the folder.
    fs::remove_all(dir / "Config");
    if (c.before) put(file(), *c.before);
    fs::create_directories(dir / "Config");
    IniFailure why;
    ASSERT_TRUE(writeProfileStrings(c.writes, gamePath(), &why)) << why.reason;
    EXPECT_EQ(slurp(file()), c.after);
    // Every written value must also read back as given, which ties the quoting in the file to a
    // read's unquoting.
    for (const IniEntry& e : c.writes) EXPECT_EQ(read(e.section, e.key), e.value) << e.key;
  }
}

TEST_F(IniFile, NamesAndValuesThatCannotBeWrittenAreRefusedAndNothingIsStored) {
  const std::string before = "[EA]\nCLI1=5\n";
  put(file(), before);
  // Each entry has one flaw the file syntax cannot hold. Sections: a ], a leading blank or a line
  // break. Keys: an =, a leading ;, brackets, a trailing blank or a CR. Values: a line break or a
  // CR.
  const std::vector<IniEntry> bad = {
      {"E]A", "K", "v"},  {" EA", "K", "v"}, {"EA\n[HA]", "K", "v"}, {"EA", "K=V", "v"},      {"EA", ";K", "v"},
      {"EA", "[K]", "v"}, {"EA", "K ", "v"}, {"EA", "K\r", "v"},     {"EA", "K", "Ann\nLee"}, {"EA", "K", "Ann\r"},
  };
  for (const IniEntry& e : bad) {
    // Good values around the bad one are not stored either.
    IniFailure why;
    // The bad entry sits between two good ones in a single batch. The whole batch must be refused,
    // which the unchanged file after the loop shows.
    EXPECT_FALSE(writeProfileStrings({{"EA", "CLI1", "1"}, e, {"HA", "CLI1", "2"}}, gamePath(), &why))
        << e.section << e.key;
    EXPECT_NE(why.reason, "");
  }
  EXPECT_EQ(slurp(file()), before);
}

TEST_F(IniFile, AMissingConfigFolderIsCreated) {
  ASSERT_FALSE(fs::exists(dir / "Config"));
  // With no Config folder, a write makes it, and the new file ends its lines in CR LF.
  ASSERT_TRUE(writeProfileString("EA", "NAMCL", "Ana", gamePath()));
  EXPECT_EQ(slurp(file()), "[EA]\r\nNAMCL=Ana\r\n");
}

TEST_F(IniFile, NamesOfTheFileAndFolderMatchWithoutRegardToCase) {
  // The folder and file exist only in other case. The read finds them, and the write goes into
  // that same file, keeping its lowercase names and LF line ends, without making a Config folder
  // beside it.
  put(dir / "config" / "PELSET.DLL", "[ea]\nnamcl=Ana\n");
  EXPECT_EQ(read("EA", "NAMCL"), "Ana");
  ASSERT_TRUE(writeProfileString("EA", "NAMCL", "Bea", gamePath()));
  EXPECT_EQ(slurp(dir / "config" / "PELSET.DLL"), "[ea]\nnamcl=Bea\n");
  EXPECT_FALSE(fs::exists(dir / "Config"));
}

TEST_F(IniFile, AWriteThatCannotBeDoneReportsFailure) {
  IniFailure why;
  // The folder cannot be made: its parent is a regular file.
  put(dir / "notafolder", "x");
  EXPECT_FALSE(writeProfileString("EA", "K", "v", gamePath("\\notafolder\\Config\\Pelset.dll"), &why));
  // The failure names the folder that could not be made, and the reason is the system's error text
  // for the failed folder creation.
  EXPECT_EQ(why.path, (dir / "notafolder" / "Config").string());
  EXPECT_EQ(why.reason, "Not a directory");
  // More than one folder missing is a wrong path, not a missing Config folder.
  EXPECT_FALSE(writeProfileString("EA", "K", "v", gamePath("\\gone\\Config\\Pelset.dll")));
  // Nothing along the wrong path is created.
  EXPECT_FALSE(fs::exists(dir / "gone"));
}

TEST_F(IniFile, AFullDiskLeavesTheOldFileWholeWithNoTemporaryBehind) {
  // Old is 39 bytes, so the limit is 40. CLI1 40 to 32 keeps the length and TIE1 300 to 11 saves a
  // byte, 38 bytes that fit; Eve to Annabel adds four more, 42 bytes, which do not.
  const std::string old = "; mine\n[EA]\nNAMCL=Eve\nCLI1=40\nTIE1=300\n";
  put(file(), old);
  IniFailure why;
  bool stored;
  {
    // One byte more than the file: the clicks alone would fit, the name does not.
    support::FileSizeLimit limit(old.size() + 1);
    ASSERT_TRUE(limit.ok());
    // The limit is scoped to the enclosing block, so it is lifted before the checks below read the
    // file back.
    stored =
        writeProfileStrings({{"EA", "NAMCL", "Annabel"}, {"EA", "CLI1", "32"}, {"EA", "TIE1", "11"}}, gamePath(), &why);
  }
  EXPECT_FALSE(stored);
  EXPECT_EQ(why.path, file().string());
  EXPECT_EQ(why.reason, "File too large");
  EXPECT_EQ(slurp(file()), old);
  // Only the lock file and the untouched old file remain: no temporary from the failed write is
  // left.
  EXPECT_EQ(entries(), (std::vector<std::string>{".Pelset.dll.lock", "Pelset.dll"}))
      << "a temporary file was left behind";
}

TEST_F(IniFile, AReadOnlyFileIsLeftAsItIsForEveryUser) {
  const std::string old = "[EA]\nCLI1=40\n";
  put(file(), old);
  fs::permissions(file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // For us, whoever we are, and for an unprivileged user whose file and folder it is.
  auto tryWrite = [&] {
    IniFailure why;
    // Each way to fail returns its own code, so a nonzero result names the check that broke: 1 the
    // write went through, 2 the wrong reason or path, 3 the bytes changed, 4 the old value no
    // longer reads.
    if (writeProfileString("EA", "CLI1", "30", gamePath(), &why)) return 1;
    if (why.reason != "Permission denied" || why.path != file().string()) return 2;
    if (slurp(file()) != old) return 3;
    if (read("EA", "CLI1") != "40") return 4;
    return 0;
  };
  // Run as the current user. Under the superuser this passes only if the writer itself refuses a
  // file without write permission, since the system would let the superuser write it.
  EXPECT_EQ(tryWrite(), 0);
  if (::geteuid() == 0) {
    // The folder, Config and the file are handed to this user id, so in the child the read-only
    // file is its own and still must not be written.
    const uid_t nobody = 65534;
    ASSERT_EQ(::chown(dir.c_str(), nobody, nobody), 0);
    ASSERT_EQ(::chown((dir / "Config").c_str(), nobody, nobody), 0);
    ASSERT_EQ(::chown(file().c_str(), nobody, nobody), 0);
    EXPECT_EQ(support::runInChild([&] {
                // The group is dropped before the user, since after setuid the child could no
                // longer change its group; code 9 reports a drop that failed.
                if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) return 9;
                return tryWrite();
              }),
              0);
  }
  // Once it may be written again, it is.
  fs::permissions(file(), fs::perms::owner_write, fs::perm_options::add);
  // Adding owner write shows that the refusal follows the file's mode and is not remembered.
  EXPECT_TRUE(writeProfileString("EA", "CLI1", "30", gamePath()));
}

TEST_F(IniFile, ANamedPipeOrFolderReadsAsNoRecordsAndIsNeverWritten) {
  fs::create_directories(dir / "Config");
  // A named pipe now stands in the file's place.
  ASSERT_EQ(::mkfifo(file().c_str(), 0666), 0);
  // Nothing writes into the pipe: an open that waits for a writer would hang.
  EXPECT_EQ(support::runInChild(
                [&] {
                  // Inside the child, both reads must give zero characters and the write must fail
                  // for the file's kind; each failure returns its own code.
                  std::string out;
                  if (getProfileString("EA", "CLI1", "", out, 255, gamePath()) != 0) return 1;
                  if (platform::IniSnapshot(gamePath()).getString("EA", "CLI1", "", out, 255) != 0) return 2;
                  IniFailure why;
                  if (writeProfileString("EA", "CLI1", "30", gamePath(), &why)) return 3;
                  return why.reason == "not a regular file" ? 0 : 4;
                },
                5000),
            0);
  // The pipe is left in place, not replaced by a regular file.
  EXPECT_TRUE(fs::is_fifo(file()));

  fs::remove(file());
  // A folder with something inside now stands in the file's place. It must read as empty and
  // survive the refused write with its contents.
  fs::create_directories(file() / "inside");
  EXPECT_EQ(read("EA", "CLI1"), "");
  IniFailure why;
  EXPECT_FALSE(writeProfileString("EA", "CLI1", "30", gamePath(), &why));
  EXPECT_EQ(why.reason, "not a regular file");
  EXPECT_TRUE(fs::is_directory(file() / "inside"));
}

TEST_F(IniFile, ALinkIsReadThroughButNeverWrittenThrough) {
  const fs::path elsewhere = dir / "elsewhere.txt";
  // The target holds a line before any section and a section with CLI1, so a read through the link
  // finds 40.
  const std::string theirs = "root:x:0:0\n[EA]\nCLI1=40\n";
  put(elsewhere, theirs);
  fs::create_directories(dir / "Config");
  fs::create_symlink(elsewhere, file());

  // Reads follow the link to its target.
  EXPECT_EQ(read("EA", "CLI1"), "40");
  IniFailure why;
  EXPECT_FALSE(writeProfileString("EA", "CLI1", "30", gamePath(), &why));
  EXPECT_EQ(why.path, file().string());
  EXPECT_NE(why.reason.find("symbolic link"), std::string::npos) << why.reason;
  EXPECT_EQ(slurp(elsewhere), theirs);
  EXPECT_TRUE(fs::is_symlink(file()));
  // Only the lock file and the link are in Config: no temporary was left, and the link was not
  // replaced.
  EXPECT_EQ(entries(), (std::vector<std::string>{".Pelset.dll.lock", "Pelset.dll"}));
}

TEST_F(IniFile, AReplacedFileKeepsItsModeAndANewOneFollowsTheUmask) {
  put(file(), "[EA]\nCLI1=40\n");
  ::chmod(file().c_str(), 0640);
  // The write replaces the 0640 file, and the new one must have the same mode.
  ASSERT_TRUE(writeProfileString("EA", "CLI1", "30", gamePath()));
  struct stat st;
  // lstat rather than stat, so a link left in the file's place would fail the regular-file check.
  ASSERT_EQ(::lstat(file().c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // With no file before, the mode follows the umask: 022 gives 0644, 027 gives 0640 and 0 gives
  // 0666.
  for (mode_t mask : {mode_t(022), mode_t(027), mode_t(0)}) {
    fs::remove(file());
    // The umask is restored right after the write and before any assertion, so a failing check
    // does not leave the rest of the test program with the changed mask.
    mode_t saved = ::umask(mask);
    bool ok = writeProfileString("EA", "CLI1", "30", gamePath());
    ::umask(saved);
    ASSERT_TRUE(ok);
    ASSERT_EQ(::stat(file().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask) << "umask " << mask;
  }
}

TEST_F(IniFile, AWriteRemovesOnlyItsOwnTemporariesWhoseWriterIsGone) {
  put(file(), "[EA]\nCLI1=40\n");
  // A child that exits at once and is reaped gives a process id that no running process holds at
  // that moment. It names a temporary whose writer is gone.
  pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  const std::string dead = std::to_string(gone);
  // A temporary of the writer's own form (file name, dead process id, eight lowercase hex digits,
  // .tmp); this one is expected to be removed.
  const std::string goneTemp = ".Pelset.dll." + dead + ".0badf00d.tmp";
  // Each kept name differs from that form in one way: a word in place of the id and hex, uppercase
  // hex, seven digits, a leading zero on the id, the id of the running parent process, or another
  // file's name.
  const std::vector<std::string> kept = {
      // A player's own copies beside the file, whatever they look like.
      ".Pelset.dll.backup",
      ".Pelset.dll.orig42",
      ".Pelset.dll.2024v1",
      ".Pelset.dll.a1B2c3",
      ".Pelset.dll." + dead + ".backup.tmp",
      ".Pelset.dll." + dead + ".0BADF00D.tmp",
      ".Pelset.dll." + dead + ".0badf00.tmp",
      ".Pelset.dll.0" + dead + ".0badf00d.tmp",
      // A write of another running process, and another file's temporary.
      ".Pelset.dll." + std::to_string(::getppid()) + ".12345678.tmp",
      ".Other.dll.99999999.12345678.tmp",
  };
  put(dir / "Config" / goneTemp, "[EA]\n");
  for (const std::string& name : kept) put(dir / "Config" / name, "mine " + name);
  // Of our form but not a file of ours to remove: a folder.
  const std::string folderTemp = ".Pelset.dll." + dead + ".00c0ffee.tmp";
  fs::create_directories(dir / "Config" / folderTemp);

  ASSERT_TRUE(writeProfileString("EA", "CLI1", "30", gamePath()));
  std::vector<std::string> expected = kept;
  // Expected afterwards: the kept names, the lock file, the rewritten file and the folder, with
  // goneTemp gone.
  expected.insert(expected.end(), {".Pelset.dll.lock", "Pelset.dll", folderTemp});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entries(), expected);
  // The kept files are unchanged in content too.
  for (const std::string& name : kept) EXPECT_EQ(slurp(dir / "Config" / name), "mine " + name);
  EXPECT_EQ(read("EA", "CLI1"), "30");
}

}  // namespace

namespace {

TEST_F(IniFile, WhatStandsWhereTheLockFileBelongsIsNeverFollowedNorWaitedOn) {
  const fs::path lock = dir / "Config" / ".Pelset.dll.lock";
  const fs::path elsewhere = dir / "elsewhere";
  // Each case puts something other than a regular file where the lock file goes, and names the
  // reason the write must give.
  const struct {
    const char* what;
    std::function<void()> make;
    const char* reason;
  } cases[] = {
      {"a link", [&] { fs::create_symlink(elsewhere, lock); }, "a symbolic link stands where the lock file belongs"},
      {"a named pipe", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0666), 0); },
       "not a regular file, where the lock file belongs"},
      {"a folder", [&] { fs::create_directories(lock); }, "not a regular file, where the lock file belongs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Config is rebuilt for each case so the previous case's link, pipe or folder is gone.
    fs::remove_all(dir / "Config");
    put(file(), "[EA]\nCLI1=40\n");
    c.make();
    // In a child, so that an open that waits on the pipe ends the test rather than hangs it.
    EXPECT_EQ(support::runInChild(
                  [&] {
                    IniFailure why;
                    if (writeProfileString("EA", "CLI1", "30", gamePath(), &why)) return 1;
                    // The failure must name the lock path, not the records file.
                    if (why.path != lock.string() || why.reason != c.reason) return 2;
                    // The records file must still read its old value.
                    return read("EA", "CLI1") == "40" ? 0 : 3;
                  },
                  5000),
              0);
    EXPECT_EQ(slurp(file()), "[EA]\nCLI1=40\n");
    // No file was created at the link's target.
    EXPECT_FALSE(fs::exists(elsewhere));
  }
}

TEST_F(IniFile, AFolderThatTakesNoNewFileIsToldAsSuchWhenTheLockFileCannotBeMade) {
  put(file(), "[EA]\nCLI1=40\n");
  // Passes only if the write fails with the Config folder as the path and Permission denied as the
  // reason.
  auto tryWrite = [&] {
    IniFailure why;
    if (writeProfileString("EA", "CLI1", "30", gamePath(), &why)) return 1;
    return why.path == (dir / "Config").string() && why.reason == "Permission denied" ? 0 : 2;
  };
  ::chmod(dir.c_str(), 0755);
  ::chmod((dir / "Config").c_str(), 0555);
  // Config is now read-only, so no new file can be made in it, while the records file itself stays
  // writable. The outer folder is opened to others so the unprivileged child can reach Config.
  if (::geteuid() == 0) {
    // The superuser writes anywhere: the folder's owner is asked instead.
    EXPECT_EQ(support::runInChild([&] {
                const uid_t nobody = 65534;
                if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) return 9;
                return tryWrite();
              }),
              0);
  } else {
    EXPECT_EQ(tryWrite(), 0);
  }
  EXPECT_EQ(slurp(file()), "[EA]\nCLI1=40\n");
  // Afterwards Config gets its write bit back, so the test's temporary folder can be removed.
  EXPECT_FALSE(fs::exists(dir / "Config" / ".Pelset.dll.lock"));
  ::chmod((dir / "Config").c_str(), 0755);
}

}  // namespace

namespace {

// Counts the process's open descriptors from /proc/self/fd. The listing holds one descriptor of
// its own while it counts, the same in every call, so differences between counts are exact.
std::size_t openFiles() {
  return std::size_t(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

TEST_F(IniFile, TheWritersLockIsHadByOneAtATimeAndLetGoWithItsHolder) {
  put(file(), "[EA]\nCLI1=40\n");
  const std::size_t before = openFiles();
  {
    auto held = platform::IniLock::take(gamePath());
    ASSERT_TRUE(held);
    // While the lock is held, a second take fails both at once and after waiting 50 ms, naming the
    // records file as the path.
    for (auto wait : {std::chrono::milliseconds(0), std::chrono::milliseconds(50)}) {
      IniFailure why;
      EXPECT_FALSE(platform::IniLock::take(gamePath(), wait, &why));
      EXPECT_EQ(why.path, file().string());
      EXPECT_NE(why.reason.find("locked by another program"), std::string::npos) << why.reason;
    }
    EXPECT_EQ(openFiles(), before + 2) << "the held lock, and the wait that was given up";
  }
  // The given-up wait gets the lock once it is let go, and lets go of it at once.
  auto again = platform::IniLock::take(gamePath(), std::chrono::milliseconds(1000));
  EXPECT_TRUE(again);
  again.reset();
  // Polls for up to a second, 100 rounds of 10 ms, since the given-up wait lets go of its
  // descriptor on its own schedule.
  for (int i = 0; i < 100 && openFiles() != before; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(openFiles(), before);
  // With every holder gone, a normal write takes the lock and succeeds.
  EXPECT_TRUE(writeProfileString("EA", "CLI1", "30", gamePath()));
}

}  // namespace
