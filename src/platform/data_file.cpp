#include "platform/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

namespace platform {
namespace {

std::string sizeText(std::size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KB";
  return std::to_string(bytes) + " bytes";
}

std::optional<std::string> fail(std::string* reason, std::string why) {
  if (reason) *reason = std::move(why);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> readDataFile(const std::string& nativePath, std::size_t maxBytes, std::string* reason) {
  // Non-blocking, so that opening a named pipe returns at once; what it is, is then asked
  // of the descriptor, not the name, which may be replaced in between.
  const int fd = ::open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fail(reason, errno == ENOENT ? "file not found" : std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(reason, S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file");
  }
  const std::string tooLarge = "larger than " + sizeText(maxBytes);
  if (st.st_size < 0 || std::uint64_t(st.st_size) > maxBytes) {
    ::close(fd);
    return fail(reason, tooLarge);
  }
  std::string bytes;
  try {
    // One byte more than allowed tells a file that grew past the bound while read.
    bytes.resize(std::min<std::size_t>(std::size_t(st.st_size), maxBytes) + 1);
  } catch (const std::bad_alloc&) {
    ::close(fd);
    return fail(reason, std::strerror(ENOMEM));
  }
  std::size_t have = 0;
  for (;;) {
    if (have == bytes.size()) {
      if (have > maxBytes) break;
      try {
        bytes.resize(std::min(maxBytes + 1, have * 2));
      } catch (const std::bad_alloc&) {
        ::close(fd);
        return fail(reason, std::strerror(ENOMEM));
      }
    }
    const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      return fail(reason, std::strerror(err));
    }
    if (n == 0) break;
    have += std::size_t(n);
  }
  ::close(fd);
  if (have > maxBytes) return fail(reason, tooLarge);
  bytes.resize(have);
  return bytes;
}

}  // namespace platform
