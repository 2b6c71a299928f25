#pragma once
// Paths as the game writes them ("...\Data\Music\TYIntro.mus"): backslashes for separators
// and names that match without regard to case. These map them onto the Linux file system.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The folder that holds the running executable, without a trailing separator.
std::string programFolder();

// The native path of an existing file or folder named by `path`, each component matched
// without regard to ASCII case; nothing when some component does not exist.
std::optional<std::string> resolvePath(std::string_view path);

// Like resolvePath, but components that do not exist yet are kept as written, so the
// result can name a file or folder about to be created.
std::string mapPath(std::string_view path);

// The names of the entries of the folder named by `folder` (as resolvePath finds it), in
// no particular order, without "." and ".."; none when it does not exist.
std::vector<std::string> entriesOf(std::string_view folder);

}  // namespace platform
