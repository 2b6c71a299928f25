/*
 * Wraps the platform INI layer for the records file. It offers single reads, several reads from
 * one snapshot, single writes, and a locked read-decide-write update. Every read uses the same
 * 255-character buffer.
 */
#include "records/module3_records_file.h"

#include <cmath>

#include "forms/text.h"
#include "platform/ini.h"

namespace Module3 {
namespace {

// A read gives back what fits a buffer of this many characters, less its terminator.
constexpr std::size_t kValueBuffer = 255;

}  // namespace

std::string RecordsFilePath(std::string_view programFolder) {
  return std::string(programFolder) + "\\Config\\Pelset.dll";
}

std::string ReadIniValue(const std::string& filePath, const std::string& section, const std::string& key) {
  std::string value;
  platform::getProfileString(section, key, "", value, kValueBuffer, filePath);
  return value;
}

std::vector<std::string> ReadIniValues(const std::string& filePath, const std::vector<IniKey>& keys) {
  // Reading once keeps every value from the same state of the file.
  platform::IniSnapshot file(filePath);
  std::vector<std::string> values(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i)
    file.getString(keys[i].first, keys[i].second, "", values[i], kValueBuffer);
  return values;
}

bool WriteIniValue(const std::string& filePath, const std::string& section, const std::string& key,
                   const std::string& value, platform::IniFailure* failure) {
  return platform::writeProfileString(section, key, value, filePath, failure);
}

bool UpdateIniValues(const std::string& filePath, const std::string& section,
                     const std::function<std::vector<IniValue>(const StoredValue& stored)>& decide,
                     platform::IniFailure* failure) {
  return platform::updateProfileStrings(
      filePath,
      [&](const platform::IniSnapshot& file) {
        // The decide callback reads from the locked snapshot rather than from disk again, so it
        // judges the same contents that the replacement is built from.
        StoredValue stored = [&](const std::string& key) {
          std::string value;
          file.getString(section, key, "", value, kValueBuffer);
          return value;
        };
        std::vector<platform::IniEntry> entries;
        // Each returned value is filed under the one given section, in the order that decide
        // returned it.
        for (const IniValue& v : decide(stored)) entries.push_back({section, v.key, v.value});
        return entries;
      },
      failure);
}

std::string FormatSeconds(int seconds) { return forms::minutesSecondsText(seconds); }

}  // namespace Module3
