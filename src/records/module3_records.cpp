#include "records/module3_records.h"

#include <cmath>

#include "platform/ini.h"

namespace Module3 {
namespace {

// A read gives back what fits a buffer of this many characters, less its terminator.
constexpr std::size_t kValueBuffer = 255;

// Number formatting with "00": at least two digits, a minus sign in front.
// TODO: use the shared number-text helpers once they are in src/forms/text.h.
std::string format00(long long n) {
  std::string digits = std::to_string(n < 0 ? -n : n);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return n < 0 ? "-" + digits : digits;
}

}  // namespace

std::string RecordsFilePath(std::string_view programFolder) {
  return std::string(programFolder) + "\\Config\\Pelset.dll";
}

std::string ReadIniValue(const std::string& filePath, const std::string& section,
                         const std::string& key) {
  std::string value;
  platform::getProfileString(section, key, "", value, kValueBuffer, filePath);
  return value;
}

bool WriteIniValue(const std::string& filePath, const std::string& section,
                   const std::string& key, const std::string& value) {
  return platform::writeProfileString(section, key, value, filePath);
}

std::string FormatSeconds(int seconds) {
  double s = seconds;
  double m = std::floor(s / 60.0);
  double r = s - 60.0 * m;
  return format00(static_cast<long long>(m)) + ":" + format00(static_cast<long long>(r));
}

}  // namespace Module3
