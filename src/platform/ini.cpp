#include "platform/ini.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <random>
#include <system_error>
#include <thread>
#include <vector>

#include "forms/text.h"
#include "platform/data_file.h"
#include "platform/paths.h"

namespace platform {
namespace ini {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEBom = "\xFF\xFE";
constexpr std::string_view kUtf16BEBom = "\xFE\xFF";

// Byte-order marks of encodings that are not read. UTF-32LE's begins with UTF-16LE's, so
// these are looked for first.
struct ForeignMark {
  std::string_view bytes, name;
};
constexpr ForeignMark kForeignMarks[] = {
    {{"\xFF\xFE\0\0", 4}, "UTF-32LE"},
    {{"\0\0\xFE\xFF", 4}, "UTF-32BE"},
    {"+/v8", "UTF-7"},
    {"+/v9", "UTF-7"},
    {"+/v+", "UTF-7"},
    {"+/v/", "UTF-7"},
    {"\xF7\x64\x4C", "UTF-1"},
    {"\xDD\x73\x66\x73", "UTF-EBCDIC"},
    {"\x0E\xFE\xFF", "SCSU"},
    {"\xFB\xEE\x28", "BOCU-1"},
    {"\x84\x31\x95\x33", "GB 18030"},
};

constexpr std::size_t npos = std::string_view::npos;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isControl(char c) {
  auto u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7F;
}

bool isQuote(char c) { return c == '"' || c == '\''; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// ---- Characters ------------------------------------------------------------------------

bool validUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    std::size_t n = forms::utf8SequenceLength(s, i);
    if (n == 1) return false;
    i += n;
  }
  return true;
}

bool isAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// The code point of the well-formed sequence of `n` bytes at s[i].
char32_t codePoint(std::string_view s, std::size_t i, std::size_t n) {
  auto b = [&](std::size_t k) { return char32_t(static_cast<unsigned char>(s[i + k])); };
  switch (n) {
    case 1:
      return b(0);
    case 2:
      return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3:
      return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    default:
      return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
  }
}

// Windows-1252 bytes 0x80 to 0x9F; the five it leaves undefined map to the C1 controls of
// the same number, as the Windows conversion does, so that every byte survives a round trip.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t fromCp1252(unsigned char b) { return (b >= 0x80 && b < 0xA0) ? char32_t(kCp1252High[b - 0x80]) : char32_t(b); }

// The Windows-1252 bytes of UTF-8 text, or nothing when a character has none.
std::optional<std::string> toCp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t n = forms::utf8SequenceLength(utf8, i);
    char32_t cp = codePoint(utf8, i, n);
    i += n;
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out += char(cp);
      continue;
    }
    int found = -1;
    for (int k = 0; k < 32; ++k)
      if (kCp1252High[k] == cp) found = k;
    if (found < 0) return std::nullopt;
    out += char(0x80 + found);
  }
  return out;
}

// ---- UTF-16 files ----------------------------------------------------------------------

std::string fromUtf16(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  auto unit = [&](std::size_t i) {
    auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? char32_t(a << 8 | b) : char32_t(b << 8 | a);
  };
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {  // an odd last byte is no character
    char32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    appendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? char32_t(0xFFFD) : u);
  }
  return out;
}

std::string toUtf16(std::string_view utf8, bool bigEndian) {
  std::string out;
  out.reserve(utf8.size() * 2);
  auto put = [&](char32_t u) {
    char hi = char(u >> 8), lo = char(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  };
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t n = forms::utf8SequenceLength(utf8, i);
    char32_t cp = n == 1 ? fromCp1252(static_cast<unsigned char>(utf8[i])) : codePoint(utf8, i, n);
    i += n;
    if (cp >= 0x10000) {
      put(0xD800 + ((cp - 0x10000) >> 10));
      put(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      put(cp);
    }
  }
  return out;
}

// ---- Lines -----------------------------------------------------------------------------

// One line of a text: its content [start, end) and its line end [end, next).
struct LineRef {
  std::size_t start, end, next;
};

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

LineRef lineAt(std::string_view text, std::size_t pos) {
  std::size_t end = pos;
  while (end < text.size() && !isLineEnd(text[end])) ++end;
  std::size_t next = end;
  if (next < text.size()) next += (text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n') ? 2 : 1;
  return {pos, end, next};
}

// The first line end of the text, which new lines copy; CR LF when it has none.
std::string_view lineEndOf(std::string_view text, std::size_t from) {
  for (std::size_t pos = from; pos < text.size();) {
    LineRef l = lineAt(text, pos);
    if (l.next > l.end) return text.substr(l.end, l.next - l.end);
    pos = l.next;
  }
  return "\r\n";
}

enum class Kind { Blank, Comment, Section, Value, Other };

struct Parsed {
  Kind kind = Kind::Blank;
  std::string_view name;       // section or key name, trimmed
  std::size_t valueStart = 0;  // value lines: where the value begins (past '=' and blanks)
};

Parsed classify(std::string_view text, const LineRef& line) {
  std::string_view content = text.substr(line.start, line.end - line.start);
  std::string_view t = trim(content);
  if (t.empty()) return {Kind::Blank, {}, 0};
  if (t[0] == ';' || t[0] == '#') return {Kind::Comment, {}, 0};
  if (t[0] == '[') {
    std::size_t close = t.find(']', 1);
    std::size_t len = close == npos ? npos : close - 1;
    return {Kind::Section, trim(t.substr(1, len)), 0};
  }
  std::size_t eq = content.find('=');
  if (eq == npos) return {Kind::Other, {}, 0};
  std::size_t v = eq + 1;
  while (v < content.size() && isBlank(content[v])) ++v;
  return {Kind::Value, trim(content.substr(0, eq)), line.start + v};
}

// A name as it stands in the file against one asked for in UTF-8.
bool nameMatches(std::string_view inFile, std::string_view wanted) {
  if (forms::equalNoCase(inFile, wanted)) return true;
  return !isAscii(inFile) && !validUtf8(inFile) && forms::equalNoCase(asUtf8(inFile), wanted);
}

// UTF-8 text as it is put into the document.
std::string stored(const Document& doc, const std::string& utf8) {
  if (doc.encoding != Document::Encoding::EightBit || !doc.ansi || isAscii(utf8)) return utf8;
  // A file of the "ANSI" routines gets their encoding when the text has one and cannot
  // be mistaken for UTF-8 when read back.
  std::optional<std::string> ansi = toCp1252(utf8);
  if (ansi && !validUtf8(*ansi)) return *ansi;
  return utf8;
}

}  // namespace

bool validSectionName(std::string_view name) {
  if (!name.empty() && (isBlank(name.front()) || isBlank(name.back()))) return false;
  for (char c : name)
    if (isControl(c) || c == ']') return false;
  return true;
}

bool validKeyName(std::string_view name) {
  if (!name.empty() && (isBlank(name.front()) || isBlank(name.back()))) return false;
  if (!name.empty() && (name[0] == ';' || name[0] == '#' || name[0] == '[')) return false;
  for (char c : name)
    if (isControl(c) || c == '=') return false;
  return true;
}

bool validValue(std::string_view value) { return value.find_first_of("\r\n") == npos; }

std::string encodeValue(std::string_view value) {
  bool enclosed = value.size() >= 2 && isQuote(value.front()) && value.back() == value.front();
  bool quote = !value.empty() && (isBlank(value.front()) || isBlank(value.back()) || enclosed);
  std::string out;
  if (quote) out += '"';
  out += value;
  if (quote) out += '"';
  return out;
}

std::string decodeValue(std::string_view raw) {
  raw = trim(raw);
  if (raw.size() >= 2 && isQuote(raw.front()) && raw.back() == raw.front()) raw = raw.substr(1, raw.size() - 2);
  return std::string(raw);
}

std::string asUtf8(std::string_view text) {
  if (validUtf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (char c : text) appendUtf8(out, fromCp1252(static_cast<unsigned char>(c)));
  return out;
}

Document parse(std::string bytes) {
  Document doc;
  std::string_view b = bytes;
  for (const ForeignMark& m : kForeignMarks) {
    if (b.substr(0, m.bytes.size()) == m.bytes) {
      doc.encoding = Document::Encoding::Unknown;
      doc.encodingName = m.name;
      doc.text = std::move(bytes);
      return doc;
    }
  }
  if (b.substr(0, 2) == kUtf16LEBom || b.substr(0, 2) == kUtf16BEBom) {
    doc.encoding = b.substr(0, 2) == kUtf16LEBom ? Document::Encoding::Utf16LE : Document::Encoding::Utf16BE;
    doc.text = fromUtf16(b.substr(2), doc.encoding == Document::Encoding::Utf16BE);
    return doc;
  }
  if (b.substr(0, 3) == kUtf8Bom) doc.bodyStart = 3;
  doc.ansi = !validUtf8(b.substr(doc.bodyStart));
  doc.text = std::move(bytes);
  return doc;
}

std::string serialize(Document doc) {
  switch (doc.encoding) {
    case Document::Encoding::Utf16LE:
      return std::string(kUtf16LEBom) + toUtf16(doc.text, false);
    case Document::Encoding::Utf16BE:
      return std::string(kUtf16BEBom) + toUtf16(doc.text, true);
    case Document::Encoding::EightBit:
    case Document::Encoding::Unknown:
      break;
  }
  return std::move(doc.text);
}

std::optional<std::string> findValue(const Document& doc, std::string_view section, std::string_view key) {
  if (doc.encoding == Document::Encoding::Unknown) return std::nullopt;
  const std::string wantSection = asUtf8(section), wantKey = asUtf8(key);
  std::string_view text = doc.text;
  bool inSection = false;
  for (std::size_t pos = doc.bodyStart; pos < text.size();) {
    if (isLineEnd(text[pos])) {  // a blank line, passed over quickly
      ++pos;
      continue;
    }
    LineRef line = lineAt(text, pos);
    pos = line.next;
    Parsed p = classify(text, line);
    if (p.kind == Kind::Section) {
      if (inSection) return std::nullopt;  // only the first section of that name counts
      inSection = nameMatches(p.name, wantSection);
    } else if (inSection && p.kind == Kind::Value && nameMatches(p.name, wantKey)) {
      return asUtf8(decodeValue(text.substr(p.valueStart, line.end - p.valueStart)));
    }
  }
  return std::nullopt;
}

bool setValue(Document& doc, std::string_view section, std::string_view key, std::string_view value, bool* changed) {
  if (changed) *changed = false;
  if (!validSectionName(section) || !validKeyName(key) || !validValue(value)) return false;
  if (doc.encoding == Document::Encoding::Unknown) return false;
  const std::string wantSection = asUtf8(section), wantKey = asUtf8(key);
  const std::string storedValue = stored(doc, encodeValue(asUtf8(value)));
  std::string& text = doc.text;
  const std::string eol(lineEndOf(text, doc.bodyStart));

  bool inSection = false;
  std::size_t insertAt = npos;  // past the section's last key or other line
  bool insertAfterLineEnd = true;
  for (std::size_t pos = doc.bodyStart; pos < text.size();) {
    if (isLineEnd(text[pos])) {
      ++pos;
      continue;
    }
    LineRef line = lineAt(text, pos);
    pos = line.next;
    Parsed p = classify(text, line);
    if (p.kind == Kind::Section) {
      if (inSection) break;
      inSection = nameMatches(p.name, wantSection);
    } else if (inSection && p.kind == Kind::Value && nameMatches(p.name, wantKey)) {
      // Only the value changes; the key keeps its spelling and spacing.
      if (std::string_view(text).substr(p.valueStart, line.end - p.valueStart) == storedValue) return true;
      text.replace(p.valueStart, line.end - p.valueStart, storedValue);
      if (changed) *changed = true;
      return true;
    }
    if (inSection && p.kind != Kind::Blank && p.kind != Kind::Comment) {
      insertAt = line.next;
      insertAfterLineEnd = line.next > line.end;
    }
  }

  if (changed) *changed = true;
  const std::string keyLine = stored(doc, wantKey) + "=" + storedValue + eol;
  if (insertAt != npos) {
    text.insert(insertAt, (insertAfterLineEnd ? "" : eol) + keyLine);
    return true;
  }
  if (text.size() > doc.bodyStart && text.back() != '\n' && text.back() != '\r') text += eol;
  text += '[';
  text += stored(doc, wantSection);
  text += ']';
  text += eol;
  text += keyLine;
  return true;
}

std::optional<std::string> findValue(std::string_view bytes, std::string_view section, std::string_view key) {
  return findValue(parse(std::string(bytes)), section, key);
}

std::optional<std::string> setValue(std::string_view bytes, std::string_view section, std::string_view key,
                                    std::string_view value) {
  Document doc = parse(std::string(bytes));
  if (!setValue(doc, section, key, value)) return std::nullopt;
  return serialize(std::move(doc));
}

}  // namespace ini

namespace {

constexpr std::string_view kNotRegular = "not a regular file";
constexpr std::string_view kLink = "a symbolic link, which is not written through";

// Reads the rest of an open file; false with errno set on failure. Room is left for what
// a write adds, so that a large file is not copied to grow by a line.
bool readAll(int fd, std::size_t sizeHint, std::string& text) {
  try {
    text.assign(sizeHint + 65536, '\0');
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return false;
  }
  std::size_t have = 0;
  for (;;) {
    if (have == text.size()) {  // the file grew meanwhile
      try {
        text.resize(text.size() * 2);
      } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return false;
      }
    }
    ssize_t n = ::read(fd, text.data() + have, text.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    have += std::size_t(n);
  }
  text.resize(have);
  return true;
}

// The content of a regular file for reading, following a link. Anything else is never
// opened in a way that could wait, and reads as nothing.
std::optional<std::string> readForLookup(const std::string& native) { return readDataFile(native, kMaxRecordsBytes); }

bool inGroup(gid_t gid) {
  if (gid == ::getegid()) return true;
  int n = ::getgroups(0, nullptr);
  if (n <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(n));
  n = ::getgroups(n, groups.data());
  for (int i = 0; i < n; ++i)
    if (groups[std::size_t(i)] == gid) return true;
  return false;
}

// Whether the file's mode lets us write it, as `ls -l` shows it. The superuser may write
// anything, but a file that nobody may write is read-only for it too.
bool modeAllowsWriting(const struct stat& st) {
  uid_t me = ::geteuid();
  if (me == 0) return (st.st_mode & 0222) != 0;
  if (st.st_uid == me) return (st.st_mode & S_IWUSR) != 0;
  if (inGroup(st.st_gid)) return (st.st_mode & S_IWGRP) != 0;
  return (st.st_mode & S_IWOTH) != 0;
}

bool writeFully(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    data.remove_prefix(std::size_t(n));
  }
  return true;
}

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

bool lowerHex(std::string_view s) {
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Temporary files are ".NAME.PID.NONCE.tmp" (NONCE: eight hex digits), so that a later
// write can tell those whose writer is gone. Only that exact form is ever taken for ours:
// the folder may hold a player's own files of like names (".NAME.backup", ".NAME.orig").
bool isStaleTemporary(std::string_view entry, std::string_view base) {
  // Built by appends: GCC 12 warns falsely (-Wrestrict) on "." + string when inlined.
  std::string prefix = ".";
  prefix += base;
  prefix += '.';
  if (entry.substr(0, prefix.size()) != prefix) return false;
  std::string_view rest = entry.substr(prefix.size());
  constexpr std::string_view suffix = ".tmp";
  if (rest.size() <= suffix.size() || rest.substr(rest.size() - suffix.size()) != suffix) return false;
  rest.remove_suffix(suffix.size());
  std::size_t dot = rest.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view pidText = rest.substr(0, dot), nonceText = rest.substr(dot + 1);
  if (!allDigits(pidText) || pidText.size() > 9 || pidText[0] == '0') return false;
  if (nonceText.size() != 8 || !lowerHex(nonceText)) return false;
  pid_t pid = pid_t(std::stol(std::string(pidText)));
  if (pid == ::getpid()) return false;
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

void removeStaleTemporaries(const std::string& dir, const std::string& base) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  std::vector<std::string> stale;
  while (dirent* e = ::readdir(d))
    if (isStaleTemporary(e->d_name, base)) stale.emplace_back(e->d_name);
  ::closedir(d);
  // Ours are regular files of our own user; anything else of that name is left alone.
  struct stat st;
  for (const std::string& name : stale) {
    const std::string full = dir + "/" + name;
    if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) ::unlink(full.c_str());
  }
}

// A new temporary file beside the target, open for writing; -1 with errno set on failure.
int createTemporary(const std::string& dir, const std::string& base, mode_t mode, std::string& name) {
  static std::mt19937 nonce{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    char tail[32];
    std::snprintf(tail, sizeof tail, ".%ld.%08x.tmp", long(::getpid()), unsigned(nonce()));
    name = dir + "/." + base + tail;
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

IniSnapshot::IniSnapshot(std::string_view path) {
  try {
    if (auto native = resolvePath(path))
      if (auto bytes = readForLookup(*native)) doc_ = ini::parse(std::move(*bytes));
  } catch (const std::bad_alloc&) {  // a file too large to hold: no records in it
    doc_.reset();
  }
}

std::size_t IniSnapshot::getString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                   std::string& out, std::size_t bufferChars) const {
  out.clear();
  if (bufferChars == 0) return 0;
  std::optional<std::string> value;
  if (doc_) value = ini::findValue(*doc_, section, key);
  std::size_t count = 0;
  out.assign(forms::utf8Left(value ? std::string_view(*value) : defaultValue, bufferChars - 1, &count));
  return count;
}

std::size_t getProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                             std::string& out, std::size_t bufferChars, std::string_view path) {
  return IniSnapshot(path).getString(section, key, defaultValue, out, bufferChars);
}

namespace {

// Where a write goes: the native file, its folder and its name.
struct Target {
  std::string file, dir, base;
};

using Fail = std::function<bool(const std::string& where, std::string_view reason)>;

bool splitTarget(std::string_view path, Target& t, const Fail& fail) {
  t.file = path.empty() ? std::string() : mapPath(path);
  if (path.empty()) return fail(t.file, "no file name given");
  std::size_t slash = t.file.rfind('/');
  t.dir = slash == std::string::npos ? "." : slash == 0 ? "/" : t.file.substr(0, slash);
  t.base = slash == std::string::npos ? t.file : t.file.substr(slash + 1);
  if (t.base.empty()) return fail(t.file, "names a folder, not a file");
  return true;
}

std::string lockPath(const Target& t) {
  std::string lock = t.dir;
  lock += "/.";
  lock += t.base;
  lock += ".lock";
  return lock;
}

// Waits until `deadline` for the lock on `fd`: 0 when it is had, EWOULDBLOCK when the
// time is over, else the error. The wait is a blocking flock on a thread of its own, which
// the kernel wakes as soon as the holder lets go; looking again and again would seldom find
// the lock free between two writes of a busy writer (waits of seconds were measured). A
// wait given up leaves `fd` to that thread, which closes it when the lock comes (or the
// program ends).
int waitForLock(int fd, std::chrono::steady_clock::time_point deadline) {
  struct Wait {
    std::mutex m;
    std::condition_variable cv;
    bool done = false, abandoned = false;
    int err = 0;
  };
  auto w = std::make_shared<Wait>();
  try {
    std::thread([w, fd] {
      int err = 0;
      while (::flock(fd, LOCK_EX) != 0 && (err = errno) == EINTR) err = 0;
      std::lock_guard<std::mutex> g(w->m);
      if (w->abandoned) {
        ::close(fd);
        return;
      }
      w->done = true;
      w->err = err;
      w->cv.notify_one();
    }).detach();
  } catch (const std::system_error& e) {
    return e.code().value();
  }
  std::unique_lock<std::mutex> g(w->m);
  if (w->cv.wait_until(g, deadline, [&] { return w->done; })) return w->err;
  w->abandoned = true;
  return EWOULDBLOCK;
}

// Opens the lock file beside the target, making it when it is missing, and takes its
// lock, waiting for it until `wait` is over. The lock file is opened
// as nothing but a regular file of its own (no link followed, no wait on a pipe); when it
// may not be written it is opened for reading, which flock takes as well. -1 after
// `fail` on failure.
int takeLock(const Target& t, std::chrono::milliseconds wait, const Fail& fail) {
  const std::string lock = lockPath(t);
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EISDIR)) {
    int err = errno;
    fd = ::open(lock.c_str(), O_RDONLY | kFlags);
    // No lock file, and none may be made: the folder takes no new file, as a write would
    // find.
    if (fd < 0 && errno == ENOENT) {
      fail(t.dir, std::strerror(err));
      return -1;
    }
  }
  if (fd < 0) {
    int err = errno;
    fail(lock, err == ELOOP ? "a symbolic link stands where the lock file belongs" : std::strerror(err));
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    fail(lock, "not a regular file, where the lock file belongs");
    return -1;
  }
  int err = 0;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0 && (err = errno) == EINTR) err = 0;
  if (err == 0) return fd;
  bool handedOver = false;  // to a waiting thread, which closes the file
  if (err == EWOULDBLOCK && wait.count() > 0) {
    err = waitForLock(fd, std::chrono::steady_clock::now() + wait);
    if (err == 0) return fd;
    handedOver = err == EWOULDBLOCK;
  }
  if (!handedOver) ::close(fd);
  if (err == EWOULDBLOCK)
    fail(t.file, "locked by another program for more than " +
                     std::to_string(std::chrono::duration_cast<std::chrono::seconds>(wait).count()) + " seconds");
  else
    fail(lock, std::string("cannot be locked: ") + std::strerror(err));
  return -1;
}

// Whether every entry can be stored; `fail` names `where` for the first that cannot.
bool storable(const std::vector<IniEntry>& entries, const std::string& where, const Fail& fail) {
  for (const IniEntry& e : entries) {
    if (!ini::validSectionName(e.section))
      return fail(where, "the section name \"" + e.section + "\" cannot be stored");
    if (!ini::validKeyName(e.key)) return fail(where, "the key name \"" + e.key + "\" cannot be stored");
    if (!ini::validValue(e.value)) return fail(where, "a value cannot hold a line break");
  }
  return true;
}

// The writers' common path: folder, lock, decision, replacement. `decide` is called with
// the lock held and gives the entries to store; none: nothing is written.
using Decide = std::function<std::vector<IniEntry>()>;

bool store(std::string_view path, const Decide& decide, const Fail& fail) {
  auto failErrno = [&](const std::string& where) { return fail(where, std::strerror(errno)); };
  Target t;
  if (!splitTarget(path, t, fail)) return false;

  struct stat st;
  if (::stat(t.dir.c_str(), &st) != 0) {
    if (errno != ENOENT) return failErrno(t.dir);
    if (::mkdir(t.dir.c_str(), 0777) != 0 && errno != EEXIST) return failErrno(t.dir);
  } else if (!S_ISDIR(st.st_mode)) {
    return fail(t.dir, std::strerror(ENOTDIR));
  }

  int lockFd = takeLock(t, kIniLockWait, fail);
  if (lockFd < 0) return false;
  struct Release {
    int fd;
    ~Release() { ::close(fd); }  // closing lets go of the lock
  } release{lockFd};

  const std::vector<IniEntry> entries = decide();
  if (entries.empty()) return true;
  if (!storable(entries, t.file, fail)) return false;

  // The file is replaced where it stands; what it is decides whether it may be.
  std::string old;
  bool existed = ::lstat(t.file.c_str(), &st) == 0;
  if (!existed && errno != ENOENT) return failErrno(t.file);
  if (existed) {
    if (S_ISLNK(st.st_mode)) return fail(t.file, kLink);
    if (!S_ISREG(st.st_mode)) return fail(t.file, kNotRegular);
    if (!modeAllowsWriting(st)) return fail(t.file, std::strerror(EACCES));
    // A file too large to be read for its records is not rewritten without them.
    if (std::uint64_t(st.st_size) > kMaxRecordsBytes) return fail(t.file, std::strerror(EFBIG));
    int fd = ::open(t.file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return failErrno(t.file);
    struct stat opened;
    bool same = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_ino == st.st_ino &&
                opened.st_dev == st.st_dev;
    bool read = same && readAll(fd, std::size_t(opened.st_size), old);
    int err = errno;
    ::close(fd);
    if (!same) return fail(t.file, kNotRegular);  // replaced between the two looks
    if (!read) return fail(t.file, std::strerror(err));
  }

  std::string updated;
  try {
    ini::Document doc = ini::parse(std::move(old));
    if (doc.encoding == ini::Document::Encoding::Unknown)
      return fail(t.file, "written in " + std::string(doc.encodingName) +
                              ", a text encoding that is not read here; the file is not written into");
    bool changed = !existed;
    for (const IniEntry& e : entries) {
      bool one = false;
      ini::setValue(doc, e.section, e.key, e.value, &one);
      changed = changed || one;
    }
    if (!changed) return true;
    updated = ini::serialize(std::move(doc));
  } catch (const std::bad_alloc&) {  // a file too large to hold twice
    return fail(t.file, std::strerror(ENOMEM));
  }

  removeStaleTemporaries(t.dir, t.base);
  std::string temp;
  // A new file gets 0666 less the umask, which open applies; a replaced one keeps its own.
  int fd = createTemporary(t.dir, t.base, existed ? 0600 : 0666, temp);
  if (fd < 0) return failErrno(t.dir);
  bool ok = true;
  if (existed) {
    // Only the superuser may give the file back to its owner; failing that it is ours.
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) errno = 0;
    ok = ::fchmod(fd, st.st_mode & 07777) == 0;
  }
  ok = ok && writeFully(fd, updated) && ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.c_str(), t.file.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return fail(t.file, std::strerror(err));
  }
  // The rename itself reaches the disk with the folder.
  int dfd = ::open(t.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

Fail failInto(IniFailure* failure) {
  return [failure](const std::string& where, std::string_view reason) {
    if (failure) *failure = {where, std::string(reason)};
    return false;
  };
}

}  // namespace

bool writeProfileStrings(const std::vector<IniEntry>& entries, std::string_view path, IniFailure* failure) {
  const Fail fail = failInto(failure);
  // What cannot be stored is refused before anything is touched.
  if (!storable(entries, path.empty() ? std::string() : mapPath(path), fail)) return false;
  return store(
      path, [&] { return entries; }, fail);
}

bool updateProfileStrings(std::string_view path, const IniDecision& decide, IniFailure* failure) {
  return store(
      path, [&] { return decide(IniSnapshot(path)); }, failInto(failure));
}

std::optional<IniLock> IniLock::take(std::string_view path, std::chrono::milliseconds wait, IniFailure* failure) {
  const Fail fail = failInto(failure);
  Target t;
  if (!splitTarget(path, t, fail)) return std::nullopt;
  int fd = takeLock(t, wait, fail);
  if (fd < 0) return std::nullopt;
  return IniLock(fd);
}

IniLock::~IniLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool writeProfileString(std::string_view section, std::string_view key, std::string_view value, std::string_view path,
                        IniFailure* failure) {
  return writeProfileStrings({{std::string(section), std::string(key), std::string(value)}}, path, failure);
}

}  // namespace platform
