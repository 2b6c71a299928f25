#pragma once
// The records file's access: every read and write of a record goes through these.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ini.h"

namespace Module3 {

// The records file of a program folder: the folder followed by "\Config\Pelset.dll".
std::string RecordsFilePath(std::string_view programFolder);

// The value of `key` in `section` of the INI file at `filePath`: at most 254 characters
// (UTF-8 letters, never cut in half); the empty text when the file, the section or the
// key is missing.
std::string ReadIniValue(const std::string& filePath, const std::string& section, const std::string& key);

// Several values, each as ReadIniValue gives it, from one reading of the file.
using IniKey = std::pair<std::string, std::string>;  // section, key
std::vector<std::string> ReadIniValues(const std::string& filePath, const std::vector<IniKey>& keys);

// Stores `value` under `section` and `key`, creating the file's folder when it is
// missing. Returns whether the value was stored; `failure`, when given, says why not.
bool WriteIniValue(const std::string& filePath, const std::string& section, const std::string& key,
                   const std::string& value, platform::IniFailure* failure = nullptr);

// Values of one section, as UpdateIniValues stores them.
struct IniValue {
  std::string key, value;
};

// Reads values and stores what `decide` makes of them as one step that no other copy of
// the game can come between: it holds the records file's lock from the reading until the
// new file is in place, waiting for another copy's save a few seconds at most. `decide`
// reads a value of `section` as ReadIniValue would (`stored("CLI1")`) and returns the
// values to store there, in their order, in one replacement of the file: all of them are
// stored or none is; none returned means nothing is written. Returns whether they were
// stored; `failure`, when given, says why not (the file is then as it was).
using StoredValue = std::function<std::string(const std::string& key)>;
bool UpdateIniValues(const std::string& filePath, const std::string& section,
                     const std::function<std::vector<IniValue>(const StoredValue& stored)>& decide,
                     platform::IniFailure* failure = nullptr);

// Seconds as minutes, ':' and seconds, each at least two digits: 83 gives "01:23", 6000
// gives "100:00", -1 gives "-01:59" (minutes are rounded down). Takes more than the
// 16 bits the stored values were once held in, so 36000 shows as "600:00".
std::string FormatSeconds(int seconds);

}  // namespace Module3
