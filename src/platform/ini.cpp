#include "platform/ini.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "forms/text.h"
#include "platform/paths.h"

namespace platform {
namespace ini {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isControl(char c) {
  auto u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7F;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

struct Line {
  std::string_view content;  // without the line break
  std::string_view eol;      // "\n", "\r\n", or empty on a last line without one
};

std::vector<Line> splitLines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    std::size_t next = nl == std::string_view::npos ? text.size() : nl + 1;
    std::size_t end = nl == std::string_view::npos ? text.size() : nl;
    if (end > pos && text[end - 1] == '\r') --end;
    lines.push_back({text.substr(pos, end - pos), text.substr(end, next - end)});
    pos = next;
  }
  return lines;
}

enum class Kind { Blank, Comment, Section, Value, Other };

struct Parsed {
  Kind kind;
  std::string_view name;  // section or key name, trimmed
  std::string_view raw;   // the value as written, trimmed
};

Parsed classify(std::string_view content) {
  std::string_view t = trim(content);
  if (t.empty()) return {Kind::Blank, {}, {}};
  if (t[0] == ';' || t[0] == '#') return {Kind::Comment, {}, {}};
  if (t[0] == '[') {
    std::size_t close = t.find(']', 1);
    std::size_t len = close == std::string_view::npos ? std::string_view::npos : close - 1;
    return {Kind::Section, trim(t.substr(1, len)), {}};
  }
  std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return {Kind::Other, {}, {}};
  return {Kind::Value, trim(t.substr(0, eq)), trim(t.substr(eq + 1))};
}

std::string_view withoutBom(std::string_view text) {
  if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
  return text;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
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

std::string encodeValue(std::string_view value) {
  bool quote = !value.empty() && (isBlank(value.front()) || isBlank(value.back()) || value.front() == '"');
  for (char c : value) quote = quote || isControl(c);
  if (!quote) return std::string(value);

  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (char c : value) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (isControl(c)) {
          auto u = static_cast<unsigned char>(c);
          out += "\\x";
          out += kHex[u >> 4];
          out += kHex[u & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

std::string decodeValue(std::string_view raw) {
  if (raw.empty() || raw[0] != '"') return std::string(raw);
  std::string out;
  for (std::size_t i = 1; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == '"') return out;  // whatever follows the closing quote is ignored
    if (c != '\\' || i + 1 >= raw.size()) {
      out += c;
      continue;
    }
    char n = raw[++i];
    switch (n) {
      case '\\':
        out += '\\';
        break;
      case '"':
        out += '"';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'x':
        if (i + 2 < raw.size() && hexDigit(raw[i + 1]) >= 0 && hexDigit(raw[i + 2]) >= 0) {
          out += char(hexDigit(raw[i + 1]) * 16 + hexDigit(raw[i + 2]));
          i += 2;
          break;
        }
        [[fallthrough]];
      default:  // not one of ours: keep it as written
        out += '\\';
        out += n;
    }
  }
  return std::string(raw);  // never closed: a hand-written value, taken as it stands
}

std::optional<std::string> findValue(std::string_view text, std::string_view section, std::string_view key) {
  bool inSection = false;
  for (const Line& line : splitLines(withoutBom(text))) {
    Parsed p = classify(line.content);
    if (p.kind == Kind::Section) {
      if (inSection) return std::nullopt;  // only the first section of that name counts
      inSection = forms::equalNoCase(p.name, section);
    } else if (inSection && p.kind == Kind::Value && forms::equalNoCase(p.name, key)) {
      return decodeValue(p.raw);
    }
  }
  return std::nullopt;
}

std::optional<std::string> setValue(std::string_view text, std::string_view section, std::string_view key,
                                    std::string_view value) {
  if (!validSectionName(section) || !validKeyName(key)) return std::nullopt;
  std::string_view body = withoutBom(text);
  std::string out(text.substr(0, text.size() - body.size()));
  std::vector<Line> lines = splitLines(body);
  std::string eol = !lines.empty() && lines[0].eol == "\r\n" ? "\r\n" : "\n";
  std::string newLine = std::string(key) + "=" + encodeValue(value);
  // A file may end in a line with no break, or with a lone CR; complete it before adding.
  auto endLine = [&](std::string_view lineEol) {
    if (lineEol.empty())
      out += eol;
    else if (lineEol.back() == '\r')
      out += '\n';
  };

  constexpr std::size_t none = std::size_t(-1);
  std::size_t header = none, keyLine = none, lastContent = none;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Parsed p = classify(lines[i].content);
    if (p.kind == Kind::Section) {
      if (header != none) break;
      if (forms::equalNoCase(p.name, section)) header = lastContent = i;
    } else if (header != none) {
      if (p.kind == Kind::Value && forms::equalNoCase(p.name, key)) {
        keyLine = i;
        break;
      }
      if (p.kind == Kind::Value || p.kind == Kind::Other) lastContent = i;
    }
  }

  auto append = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      out += lines[i].content;
      out += lines[i].eol;
    }
  };
  if (keyLine != none) {
    append(0, keyLine);
    out += newLine;
    out += lines[keyLine].eol;
    append(keyLine + 1, lines.size());
  } else if (header != none) {
    append(0, lastContent + 1);
    endLine(lines[lastContent].eol);
    out += newLine + eol;
    append(lastContent + 1, lines.size());
  } else {
    out += body;
    if (!lines.empty()) endLine(lines.back().eol);
    if (!lines.empty() && !trim(lines.back().content).empty()) out += eol;
    out += "[" + std::string(section) + "]" + eol + newLine + eol;
  }
  return out;
}

}  // namespace ini

namespace {

std::string errorText(int err) { return std::strerror(err); }

// The whole content of a regular file; nothing with `err` set when it cannot be read.
std::optional<std::string> readWholeFile(const std::string& path, int* err, mode_t* mode = nullptr) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *err = errno;
    return std::nullopt;
  }
  struct stat st;
  int bad = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : !S_ISREG(st.st_mode) ? EINVAL : 0;
  if (bad != 0) {
    *err = bad;
    ::close(fd);
    return std::nullopt;
  }
  if (mode) *mode = st.st_mode & 07777;
  std::string text;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *err = errno;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(buf, std::size_t(n));
  }
  ::close(fd);
  return text;
}

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(std::size_t(n));
  }
  return true;
}

}  // namespace

std::size_t getProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                             std::string& out, std::size_t bufferChars, std::string_view path) {
  out.clear();
  if (bufferChars == 0) return 0;
  std::optional<std::string> value;
  if (auto native = resolvePath(path)) {
    int err = 0;
    if (auto text = readWholeFile(*native, &err)) value = ini::findValue(*text, section, key);
  }
  std::size_t count = 0;
  out.assign(forms::utf8Left(value ? std::string_view(*value) : defaultValue, bufferChars - 1, &count));
  return count;
}

bool writeProfileString(std::string_view section, std::string_view key, std::string_view value, std::string_view path,
                        std::string* why) {
  auto fail = [why](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  if (!ini::validSectionName(section))
    return fail("the section name \"" + std::string(section) + "\" cannot be stored");
  if (!ini::validKeyName(key)) return fail("the key name \"" + std::string(key) + "\" cannot be stored");
  if (path.empty()) return fail("no file name given");

  std::string target = mapPath(path);
  // Replace the file a link points to, not the link.
  if (char* real = ::realpath(target.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  std::size_t slash = target.rfind('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  if (base.empty()) return fail(target + " names a folder, not a file");

  struct stat st;
  if (::stat(dir.c_str(), &st) != 0) {
    if (errno != ENOENT) return fail("cannot reach the folder " + dir + ": " + errorText(errno));
    if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST)
      return fail("cannot create the folder " + dir + ": " + errorText(errno));
  } else if (!S_ISDIR(st.st_mode)) {
    return fail(dir + " is not a folder");
  }

  std::string old;
  bool existed = false;
  mode_t mode = 0644;
  int err = 0;
  if (auto text = readWholeFile(target, &err, &mode)) {
    old = std::move(*text);
    existed = true;
  } else if (err != ENOENT) {
    return fail("cannot read " + target + ": " + errorText(err));
  }

  std::optional<std::string> updated = ini::setValue(old, section, key, value);
  if (existed && *updated == old) return true;

  std::string temp = dir + "/." + base + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return fail("cannot write in the folder " + dir + ": " + errorText(errno));
  bool ok = writeAll(fd, *updated) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return fail("cannot write " + target + ": " + errorText(err));
  }
  // The rename itself reaches the disk with the folder.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace platform
