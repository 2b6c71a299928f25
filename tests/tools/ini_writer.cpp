// Helper of the kill and race tests: writes records in an endless, reproducible sequence,
// and checks that a records file is exactly the state after some whole number of those
// writes; stores values of its own beside another writer, and holds the writers' lock.
//   ini_writer init  FOLDER   put the starting file in FOLDER's Config folder
//   ini_writer write FOLDER   go on writing from where the file stands, until killed
//   ini_writer once  FOLDER   write the next value once
//   ini_writer check FOLDER   print how many writes the file holds; fail if it is torn
//   ini_writer store FOLDER ID N   store N values of writer ID, each in a write of its own,
//                                  and print how many were reported stored and the time
//                                  the writes took (median and longest, in ms)
//   ini_writer count FOLDER ID N   print how many of those N values the file holds
//   ini_writer hold  FOLDER        take the writers' lock, print "held", keep it until
//                                  killed
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ini.h"
#include "records/module3_records_file.h"

namespace {

const char* const kSections[] = {"EA", "HA"};
const char* const kKeys[] = {"NAMCL", "CLI1", "TIE1", "NAMTI", "CLI2", "TIE2"};
const std::string kStart =
    "; records\n"
    "[Other]\n"
    "keep = this \"as is\"\n"
    "a line that means nothing\n";

struct Write {
  std::string section, key, value;
};

// Write number k: it cycles through the twelve keys; its length changes from one write to
// the next so that a torn file cannot pass for a whole one.
Write nth(long k) {
  // Appended piece by piece: GCC 12 takes `"#" + std::string&&` for an overlapping copy
  // (-Wrestrict) once it is inlined.
  std::string value = "#";
  value += std::to_string(k);
  value += ' ';
  const std::string filler = "Zo\xC3\xAB \"=;[]\\ ";
  for (long i = 0; i < (k * 37) % 180; ++i) value += filler[std::size_t(i) % filler.size()];
  return {kSections[k % 2], kKeys[(k / 2) % 6], value};
}

// The highest write number found in the file, -1 when none.
long lastWrite(const std::string& text) {
  long last = -1;
  for (const char* section : kSections)
    for (const char* key : kKeys)
      if (auto v = platform::ini::findValue(text, section, key); v && v->size() > 1)
        last = std::max(last, std::strtol(v->c_str() + 1, nullptr, 10));
  return last;
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s init|write|once|check|store|count|hold FOLDER [ID [N]]\n", argv[0]);
    return 2;
  }
  const std::string mode = argv[1], folder = argv[2];
  const std::string gamePath = Module3::RecordsFilePath(folder);
  const std::string file = folder + "/Config/Pelset.dll";

  if (mode == "init") {
    std::system(("mkdir -p '" + folder + "/Config'").c_str());
    std::ofstream(file, std::ios::binary) << kStart;
    return 0;
  }
  if (mode == "write" || mode == "once") {
    for (long k = lastWrite(slurp(file)) + 1;; ++k) {
      Write w = nth(k);
      platform::IniFailure why;
      if (!Module3::WriteIniValue(gamePath, w.section, w.key, w.value, &why)) {
        std::fprintf(stderr, "write %ld was not stored: %s: %s\n", k, why.path.c_str(), why.reason.c_str());
        return 1;
      }
      if (mode == "once") return 0;
    }
  }
  if (mode == "check") {
    const std::string text = slurp(file);
    const long last = lastWrite(text);
    std::string expected = kStart;
    for (long k = 0; k <= last; ++k) {
      Write w = nth(k);
      expected = *platform::ini::setValue(expected, w.section, w.key, w.value);
    }
    if (text != expected) {
      std::fprintf(stderr, "the file is not the state after %ld writes:\n%s\n", last + 1, text.c_str());
      return 1;
    }
    std::printf("%ld\n", last + 1);
    return 0;
  }
  if (mode == "store" && argc == 5) {
    // Keys of this writer only, in a section that both writers share, so that every store
    // rewrites the other writer's values too.
    const std::string id = argv[3];
    const long n = std::strtol(argv[4], nullptr, 10);
    long stored = 0;
    std::vector<double> ms;
    for (long k = 0; k < n; ++k) {
      platform::IniFailure why;
      auto start = std::chrono::steady_clock::now();
      bool ok = Module3::WriteIniValue(gamePath, "Race", id + "." + std::to_string(k), std::to_string(k), &why);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      if (ok)
        ++stored;
      else
        std::fprintf(stderr, "writer %s, value %ld not stored: %s: %s\n", id.c_str(), k, why.path.c_str(),
                     why.reason.c_str());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%ld %.1f %.1f\n", stored, ms.empty() ? 0.0 : ms[ms.size() / 2], ms.empty() ? 0.0 : ms.back());
    return 0;
  }
  if (mode == "count" && argc == 5) {
    const std::string id = argv[3], text = slurp(file);
    const long n = std::strtol(argv[4], nullptr, 10);
    long found = 0;
    for (long k = 0; k < n; ++k)
      if (platform::ini::findValue(text, "Race", id + "." + std::to_string(k)) == std::to_string(k)) ++found;
    std::printf("%ld\n", found);
    return 0;
  }
  if (mode == "hold") {
    platform::IniFailure why;
    auto lock = platform::IniLock::take(gamePath, std::chrono::milliseconds(0), &why);
    if (!lock) {
      std::fprintf(stderr, "no lock: %s: %s\n", why.path.c_str(), why.reason.c_str());
      return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    for (;;) ::pause();
  }
  std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
  return 2;
}
