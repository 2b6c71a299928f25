#pragma once
// Reading a data file (a tune, the help page, a picture, the records file) so that nothing
// put in its place can stall or swamp the game: only a regular file is read, it is opened
// without waiting (a named pipe, a device or a socket is refused, never read), and it is
// read up to a bound that fits its kind.
#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// Bounds by kind, well above what the game's own files need.
inline constexpr std::size_t kMaxTuneBytes = 4u << 20;
inline constexpr std::size_t kMaxPageBytes = 4u << 20;
inline constexpr std::size_t kMaxRecordsBytes = 64u << 20;

// The bytes of the regular file at `nativePath`, at most `maxBytes` of them; nothing, with
// the reason in `reason` when given ("not a regular file", "larger than 4 MB", the system's
// text), when it cannot be read whole within the bound. Never throws.
std::optional<std::string> readDataFile(const std::string& nativePath, std::size_t maxBytes,
                                        std::string* reason = nullptr);

}  // namespace platform
