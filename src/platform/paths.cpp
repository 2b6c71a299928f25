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

// The entry of `dir` whose name equals `name` without regard to case.
std::optional<std::string> findNoCase(const std::string& dir, std::string_view name) {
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

Split split(std::string_view path) {
  Split s;
  s.absolute = !path.empty() && (path[0] == '/' || path[0] == '\\');
  std::string cur;
  for (char c : path) {
    if (c == '/' || c == '\\') {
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
  Split s = split(path);
  std::string out;
  bool matching = true;
  for (const std::string& part : s.parts) {
    std::string next = join(out, part, s.absolute);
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
  if (out.empty()) return s.absolute ? "/" : ".";
  return out;
}

}  // namespace

std::string programFolder() {
  std::vector<char> buf(4096);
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

}  // namespace platform
