#pragma once
// Paths as the game writes them ("...\Data\Music\TYIntro.mus"): backslashes for separators
// and names that match without regard to case. These map them onto the Linux file system.
// A path's leading part that names an existing folder as written (the program folder, a
// Linux path) is taken as it is, whatever its bytes; only the rest is mapped.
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
// result can name a file or folder about to be created. It is also the path a message
// names: the spelling found on disk, else the one searched for.
std::string mapPath(std::string_view path);

// The names of the entries of the folder named by `folder` (as resolvePath finds it), in
// no particular order, without "." and ".."; none when it does not exist.
std::vector<std::string> entriesOf(std::string_view folder);

// A file: URL of a native path, each byte that is not a plain ASCII letter, digit or one
// of "/-._~" percent-encoded, so that a name that is not UTF-8 comes back intact.
std::string fileUrlOf(std::string_view nativePath);

// The native path of a file: URL (as fileUrlOf makes it, or resolved against one), its
// query and fragment left out; nothing for another kind of URL.
std::optional<std::string> nativePathOfUrl(std::string_view url);

}  // namespace platform
