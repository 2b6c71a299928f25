// libFuzzer target for the INI routines. An input is five length bytes, then a section,
// a key, a value, a second section and key to probe with, and the rest is the file.
// The file is read as it stands, then the value is written into it and read back.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "forms/text.h"
#include "fuzz_support.h"
#include "platform/ini.h"

namespace ini = platform::ini;

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a read into the game's 255-character buffer gives for a value.
std::string cut(const std::string& v) { return std::string(forms::utf8Left(v, 254)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Scratch scratch("tp_ini_fuzz");
  std::string_view in(reinterpret_cast<const char*>(data), size);
  if (in.size() < 5) return 0;
  std::size_t lens[5] = {std::size_t(data[0] % 32), std::size_t(data[1] % 32), std::size_t(data[2]),
                         std::size_t(data[3] % 32), std::size_t(data[4] % 32)};
  in.remove_prefix(5);
  std::string parts[5];
  for (int i = 0; i < 5; ++i) {
    parts[i] = std::string(in.substr(0, lens[i]));
    in.remove_prefix(std::min(lens[i], in.size()));
  }
  const std::string& section = parts[0];
  const std::string& key = parts[1];
  const std::string& value = parts[2];
  const std::string& probeSection = parts[3];
  const std::string& probeKey = parts[4];
  const std::string text(in);

  // A value that the format can hold reads back as itself, and never ends a line.
  std::string encoded = ini::encodeValue(value);
  if (ini::validValue(value)) {
    CHECK(encoded.find_first_of("\r\n") == std::string::npos);
    CHECK(ini::decodeValue(encoded) == value);
  }

  // Reading the file as it stands; a cut never splits a letter.
  const std::string path = scratch.dir + "\\Config\\Pelset.dll";
  const std::string native = scratch.dir + "/Config/Pelset.dll";
  std::filesystem::create_directories(scratch.dir + "/Config");
  std::ofstream(native, std::ios::binary | std::ios::trunc) << text;
  std::optional<std::string> before = ini::findValue(text, section, key);
  std::string out;
  std::size_t n = platform::getProfileString(section, key, "", out, 255, path);
  CHECK(out == cut(before.value_or("")));
  std::size_t recount = 0;
  forms::utf8Left(out, std::size_t(-1), &recount);
  CHECK(n == recount && n <= 254);

  // Writing: refused exactly for what the format cannot hold and for a file in an encoding
  // that is not read, else stored in place, in the file as the text-level routine makes it.
  bool storable = ini::validSectionName(section) && ini::validKeyName(key) && ini::validValue(value) &&
                  ini::parse(text).encoding != ini::Document::Encoding::Unknown;
  std::optional<std::string> after = ini::setValue(text, section, key, value);
  CHECK(after.has_value() == storable);
  CHECK(platform::writeProfileString(section, key, value, path) == storable);
  if (!storable) return 0;
  CHECK(slurp(native) == *after);
  CHECK(ini::findValue(*after, section, key) == ini::asUtf8(value));
  CHECK(ini::setValue(*after, section, key, value) == after);
  bool sameEntry = forms::equalNoCase(ini::asUtf8(probeSection), ini::asUtf8(section)) &&
                   forms::equalNoCase(ini::asUtf8(probeKey), ini::asUtf8(key));
  if (!sameEntry) CHECK(ini::findValue(*after, probeSection, probeKey) == ini::findValue(text, probeSection, probeKey));
  platform::getProfileString(section, key, "", out, 255, path);
  CHECK(out == cut(ini::asUtf8(value)));
  return 0;
}
