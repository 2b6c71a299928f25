/*
 * Keeps one process-wide optional copy of environ: KeepStartEnvironment fills it, and
 * StartEnvironment returns it, or a fresh copy of environ when none was kept.
 */
#include "platform/start_environment.h"

#include <unistd.h>  // environ

#include <optional>

namespace platform {
namespace {

std::optional<std::vector<std::string>>& kept() {
  static std::optional<std::vector<std::string>> entries;
  return entries;
}

std::vector<std::string> currentEnvironment() {
  std::vector<std::string> entries;
  for (char** e = environ; e && *e; ++e) entries.emplace_back(*e);
  return entries;
}

}  // namespace

void KeepStartEnvironment() { kept() = currentEnvironment(); }

std::vector<std::string> StartEnvironment() { return kept() ? *kept() : currentEnvironment(); }

}  // namespace platform
