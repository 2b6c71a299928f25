#pragma once
// The records file's access: every read and write of a record goes through these.
#include <string>
#include <string_view>

namespace Module3 {

// The records file of a program folder: the folder followed by "\Config\Pelset.dll".
std::string RecordsFilePath(std::string_view programFolder);

// The value of `key` in `section` of the INI file at `filePath`: at most 254 characters
// (UTF-8 letters, never cut in half); the empty text when the file, the section or the
// key is missing.
std::string ReadIniValue(const std::string& filePath, const std::string& section, const std::string& key);

// Stores `value` under `section` and `key`, creating the file's folder when it is
// missing. Returns whether the value was stored, so the caller can tell the player
// when a record could not be kept.
bool WriteIniValue(const std::string& filePath, const std::string& section, const std::string& key,
                   const std::string& value);

// Seconds as minutes, ':' and seconds, each at least two digits: 83 gives "01:23", 6000
// gives "100:00", -1 gives "-01:59" (minutes are rounded down). Takes more than the
// 16 bits the stored values were once held in, so 36000 shows as "600:00".
std::string FormatSeconds(int seconds);

}  // namespace Module3
