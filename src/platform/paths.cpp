/*
 * Maps paths written with either slash and any letter case onto the Linux file system. walk keeps
 * the longest leading part that already names a folder, splits the rest, and matches each
 * component first exactly, then by a case-blind scan of its parent. resolvePath demands that every
 * component match, while mapPath keeps unmatched ones as written. entriesOf lists a resolved
 * folder. fileUrlOf and nativePathOfUrl convert between native paths and file: URLs by
 * percent-coding bytes.
 */
#include "platform/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <vector>

#include "forms/text.h"

namespace platform {
namespace {

bool exists(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0;
}

bool isFolder(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// The length of the longest leading part of `path`, ending before a separator, that names
// an existing folder as it is written; 0 for none. That is the program folder (or a
// folder within it) the game's path starts with: a Linux path whose bytes are taken as
// they are, backslashes and all, so only what the game appended is mapped.
std::size_t literalFolder(std::string_view path) {
  // Longest prefix first, stopping at each separator not preceded by another. For
  // "/opt/game\Data\x.pic", where only "/opt/game" is a folder, "/opt/game\Data" fails and 9 is
  // returned. Index 0 is never tried, so a lone leading "/" is not literal.
  for (std::size_t i = path.size(); i-- > 1;) {
    if (!isSeparator(path[i]) || isSeparator(path[i - 1])) continue;
    if (isFolder(std::string(path.substr(0, i)))) return i;
  }
  return 0;
}

// The entry of `dir` whose name equals `name` without regard to case.
std::optional<std::string> findNoCase(const std::string& dir, std::string_view name) {
  // An empty dir means the current folder. When several entries differ only in case, the first one
  // readdir returns wins.
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> found;
  while (dirent* e = ::readdir(d)) {
    if (forms::equalNoCase(e->d_name, name)) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

struct Split {
  bool absolute = false;
  std::vector<std::string> parts;
};

// Runs of separators and "." components vanish, while ".." is kept for walk.
Split split(std::string_view path) {
  Split s;
  s.absolute = !path.empty() && isSeparator(path[0]);
  std::string cur;
  for (char c : path) {
    if (isSeparator(c)) {
      if (!cur.empty() && cur != ".") s.parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty() && cur != ".") s.parts.push_back(cur);
  return s;
}

std::string join(const std::string& base, const std::string& name, bool absolute) {
  if (base.empty()) return absolute ? "/" + name : name;
  return base + "/" + name;
}

// Walks the components; stops matching at the first one that is missing.
std::string walk(std::string_view path, bool keepMissing, bool* complete) {
  const std::size_t literal = literalFolder(path);
  std::string out(path.substr(0, literal));
  Split s = split(path.substr(literal));
  bool matching = true;
  for (const std::string& part : s.parts) {
    std::string next = join(out, part, s.absolute);
    // The exact spelling is tried first, so no folder is scanned when it already matches, and ".."
    // is never looked up by case. Once a component is missing, matching stays off and every later
    // component is kept as written, because there is no parent to scan.
    if (matching && !exists(next)) {
      if (part == "..") {
        matching = false;
      } else if (auto real = findNoCase(out.empty() ? (s.absolute ? "/" : ".") : out, part)) {
        next = join(out, *real, s.absolute);
      } else {
        matching = false;
      }
    }
    if (!matching && !keepMissing) {
      *complete = false;
      return {};
    }
    out = next;
  }
  *complete = matching;
  // An empty path, or one of only separators and dots, yields the root or the current folder.
  if (out.empty()) return s.absolute ? "/" : ".";
  return out;
}

}  // namespace

std::string programFolder() {
  std::vector<char> buf(4096);
  // readlink does not end the text with a NUL, so only the n bytes it returned are used.
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return ".";
  std::string exe(buf.data(), std::size_t(n));
  auto slash = exe.rfind('/');
  return slash == 0 ? "/" : exe.substr(0, slash);
}

std::optional<std::string> resolvePath(std::string_view path) {
  if (path.empty()) return std::nullopt;
  bool complete = false;
  std::string out = walk(path, false, &complete);
  if (!complete) return std::nullopt;
  return out;
}

std::vector<std::string> entriesOf(std::string_view folder) {
  std::vector<std::string> names;
  const std::optional<std::string> native = resolvePath(folder);
  if (!native) return names;
  DIR* d = ::opendir(native->c_str());
  if (!d) return names;
  while (dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(d);
  return names;
}

std::string mapPath(std::string_view path) {
  bool complete = false;
  return walk(path, true, &complete);
}

std::string fileUrlOf(std::string_view nativePath) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  if (nativePath.empty() || nativePath[0] != '/') url += '/';
  for (char ch : nativePath) {
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) && c < 0x80) {
      url += ch;
    } else if (ch == '/' || ch == '-' || ch == '.' || ch == '_' || ch == '~') {
      url += ch;
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 0xF];
    }
  }
  return url;
}

std::optional<std::string> nativePathOfUrl(std::string_view url) {
  constexpr std::string_view kScheme = "file:";
  if (url.size() < kScheme.size() || !forms::equalNoCase(url.substr(0, kScheme.size()), kScheme)) return std::nullopt;
  url.remove_prefix(kScheme.size());
  if (url.starts_with("//")) {  // an authority: none, or this machine
    url.remove_prefix(2);
    const std::size_t slash = url.find('/');
    const std::string_view host = url.substr(0, slash);
    if (!host.empty() && !forms::equalNoCase(host, "localhost")) return std::nullopt;
    // When no slash follows the host, the whole rest is dropped and the empty result is refused
    // below.
    url.remove_prefix(slash == std::string_view::npos ? url.size() : slash);
  }
  // Query and fragment are cut before decoding, so an encoded "%23" still yields '#' in the name.
  url = url.substr(0, url.find_first_of("?#"));
  if (url.empty()) return std::nullopt;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string path;
  for (std::size_t i = 0; i < url.size(); ++i) {
    // Only a '%' followed by two hex digits is decoded; any other '%' is kept as it is.
    if (url[i] == '%' && i + 2 < url.size() && hex(url[i + 1]) >= 0 && hex(url[i + 2]) >= 0) {
      path += char(hex(url[i + 1]) * 16 + hex(url[i + 2]));
      i += 2;
    } else {
      path += url[i];
    }
  }
  return path;
}

}  // namespace platform
