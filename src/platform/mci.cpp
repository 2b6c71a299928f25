/*
 * Turns command strings into calls on sequencer devices, which are kept in `devices_` keyed by
 * their upper-cased alias. sendString splits off the verb and hands the rest to open, play, stop
 * or close; each parses its own words and returns a status code. open resolves the path with
 * `resolver_` and makes a device with `factory_`, while play, stop and close look a device up by
 * alias. A device is closed before it leaves the map, and all are closed when the interpreter is
 * destroyed.
 */
#include "platform/mci.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/paths.h"
#include "platform/sequencer.h"

namespace platform {
namespace {

// Aliases and keywords are compared upper-cased, so matching ignores ASCII case.
std::string upper(std::string_view s) {
  std::string u(s);
  // The cast to unsigned char keeps bytes above 127 from reaching toupper as negative values,
  // which is undefined.
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Upper-cased words separated by blanks.
std::vector<std::string> words(std::string_view s) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && isBlank(s[i])) ++i;
    std::size_t j = i;
    while (j < s.size() && !isBlank(s[j])) ++j;
    // Only blanks at the end make j equal i, so no empty word is stored.
    if (j > i) out.push_back(upper(s.substr(i, j - i)));
    i = j;
  }
  return out;
}

bool isFlag(const std::string& w) { return w == "WAIT" || w == "NOTIFY"; }

// "<alias> [WAIT] [NOTIFY]" as STOP and CLOSE take it; the alias, or nothing on bad syntax.
std::optional<std::string> aliasOnly(std::string_view args) {
  auto w = words(args);
  // An empty argument string has no alias, which callers report as a bad parameter.
  if (w.empty()) return std::nullopt;
  for (std::size_t i = 1; i < w.size(); ++i)
    if (!isFlag(w[i])) return std::nullopt;
  return w[0];
}

}  // namespace

MciInterpreter::MciInterpreter() : MciInterpreter(fluidSequencerFactory()) {}

MciInterpreter::MciInterpreter(SequencerFactory factory, PathResolver resolver)
    : factory_(std::move(factory)), resolver_(std::move(resolver)) {
  // After this line `resolver_` is always callable: an empty one falls back to resolvePath.
  if (!resolver_) resolver_ = [](std::string_view p) { return resolvePath(p); };
}

MciInterpreter::~MciInterpreter() {
  for (auto& [alias, device] : devices_) device->close();
}

bool MciInterpreter::isOpen(std::string_view alias) const { return devices_.count(upper(alias)) != 0; }

long MciInterpreter::sendString(const std::string& command) {
  std::string_view text = trim(command);
  std::size_t end = 0;
  while (end < text.size() && !isBlank(text[end])) ++end;
  // Example: "  play song from 0" gives the verb "PLAY" and the arguments " song from 0", which
  // still start with their blank. An empty command gives an empty verb and so kMciUnknownCommand.
  const std::string verb = upper(text.substr(0, end));
  const std::string_view args = text.substr(end);
  if (verb == "OPEN") return open(args);
  if (verb == "PLAY") return play(args);
  if (verb == "STOP") return stop(args);
  if (verb == "CLOSE") return close(args);
  return kMciUnknownCommand;
}

// "<path> [TYPE SEQUENCER] [ALIAS <name>] [WAIT] [NOTIFY]". The path may hold blanks: it
// runs up to the last " TYPE " or " ALIAS " keyword, whichever comes first, or is quoted.
long MciInterpreter::open(std::string_view args) {
  std::string_view path;
  std::string_view options;
  std::string_view rest = trim(args);
  if (!rest.empty() && rest.front() == '"') {
    // No escapes are read inside the quotes; a missing closing quote is a bad parameter.
    const std::size_t close = rest.find('"', 1);
    if (close == std::string_view::npos) return kMciBadParameter;
    path = rest.substr(1, close - 1);
    options = rest.substr(close + 1);
  } else {
    // Keep the blank after OPEN, so that "OPEN  TYPE ..." (an empty path) still finds
    // its keyword.
    const std::string up = upper(args);
    std::size_t cut = args.size();
    for (const char* key : {" TYPE ", " ALIAS "}) {
      // Example: for " C:\My Type Dir\a.mid TYPE sequencer ALIAS x", the last " TYPE " lies past
      // "a.mid" and before " ALIAS ", so the path becomes "C:\My Type Dir\a.mid".
      const std::size_t at = up.rfind(key);
      if (at != std::string::npos) cut = std::min(cut, at);
    }
    path = trim(args.substr(0, cut));
    options = args.substr(cut);
  }

  // With no ALIAS option, the device is known by its upper-cased path.
  std::string alias = upper(path);
  const auto w = words(options);
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (isFlag(w[i]) || w[i] == "SHAREABLE") continue;
    // TYPE and ALIAS need a following word. An unknown last word also ends here, which makes it a
    // bad parameter too.
    if (i + 1 >= w.size()) return kMciBadParameter;
    if (w[i] == "TYPE") {
      if (w[++i] != "SEQUENCER") return kMciBadParameter;
    } else if (w[i] == "ALIAS") {
      // When ALIAS appears more than once, the last one wins.
      alias = w[++i];
    } else {
      return kMciBadParameter;
    }
  }

  // Syntax errors are reported before a missing path, and the alias is checked before any file is
  // touched.
  if (path.empty()) return kMciFileNotFound;
  if (devices_.count(alias)) return kMciAliasInUse;
  const auto native = resolver_(path);
  if (!native) return kMciFileNotFound;
  auto device = factory_ ? factory_() : nullptr;
  // Both a missing factory and a device that fails to open give kMciCannotOpen; nothing is stored.
  if (!device || !device->open(*native)) return kMciCannotOpen;
  devices_.emplace(alias, std::move(device));
  return kMciOk;
}

// "<alias> [FROM 0] [WAIT] [NOTIFY]". Playing always starts at the beginning: the game
// only ever plays from 0, and a seek elsewhere is not offered.
long MciInterpreter::play(std::string_view args) {
  const auto w = words(args);
  if (w.empty()) return kMciBadParameter;
  for (std::size_t i = 1; i < w.size(); ++i) {
    if (isFlag(w[i])) continue;
    if (w[i] == "FROM" && i + 1 < w.size() && w[i + 1] == "0") {
      ++i;
      continue;
    }
    return kMciBadParameter;
  }
  // w[0] is already upper-cased by words, so it matches the map keys.
  const auto it = devices_.find(w[0]);
  if (it == devices_.end()) return kMciNotOpen;
  it->second->playFromStart();
  return kMciOk;
}

long MciInterpreter::stop(std::string_view args) {
  const auto alias = aliasOnly(args);
  if (!alias) return kMciBadParameter;
  const auto it = devices_.find(*alias);
  if (it == devices_.end()) return kMciNotOpen;
  it->second->stop();
  return kMciOk;
}

long MciInterpreter::close(std::string_view args) {
  const auto alias = aliasOnly(args);
  if (!alias) return kMciBadParameter;
  // "ALL" closes every open device at once.
  if (*alias == "ALL") {
    for (auto& [name, device] : devices_) device->close();
    devices_.clear();
    return kMciOk;
  }
  const auto it = devices_.find(*alias);
  if (it == devices_.end()) return kMciNotOpen;
  it->second->close();
  devices_.erase(it);
  return kMciOk;
}

std::string ShortPathName(const std::string& longPath) {
  // An empty path, like one that cannot be resolved, gives an empty string.
  if (longPath.empty()) return {};
  return resolvePath(longPath).value_or(std::string());
}

}  // namespace platform
