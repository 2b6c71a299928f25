#pragma once
// What the fuzz targets share: a check that stops the run with its line, and one scratch
// folder per run, in memory when the system has one.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#define CHECK(cond)                                                           \
  do {                                                                        \
    if (!(cond)) {                                                            \
      std::fprintf(stderr, "check failed at line %d: %s\n", __LINE__, #cond); \
      std::abort();                                                           \
    }                                                                         \
  } while (0)

struct Scratch {
  std::string dir;
  explicit Scratch(const std::string& name) {
    std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string tmpl = base + "/" + name + "_XXXXXX";
    CHECK(::mkdtemp(tmpl.data()) != nullptr);
    dir = tmpl;
  }
  ~Scratch() { std::filesystem::remove_all(dir); }
};
