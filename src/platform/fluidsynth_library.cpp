#include "platform/fluidsynth_library.h"

#include <dlfcn.h>

#include <fstream>
#include <string>

namespace platform {
namespace {

using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
void noAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// ALSA, when FluidSynth brought it in, would print its own lines about missing devices.
void silenceAlsa() {
  void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
  if (!alsa) return;
  using SetHandler = int (*)(AlsaErrorHandler);
  if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler"))) set(noAlsaMessage);
  ::dlclose(alsa);  // drops only the reference taken here
}

const FluidSynthLibrary* load() {
  // Kept for the life of the process: the audio threads and atexit handlers it starts
  // must never find their code unmapped.
  void* handle = ::dlopen("libfluidsynth.so.3", RTLD_NOW | RTLD_LOCAL);
  if (!handle) return nullptr;
  static FluidSynthLibrary lib;
#define TP_FLUIDSYNTH_RESOLVE(name)                                       \
  lib.name = reinterpret_cast<decltype(&::name)>(::dlsym(handle, #name)); \
  if (!lib.name) return nullptr;
  TP_FLUIDSYNTH_FUNCTIONS(TP_FLUIDSYNTH_RESOLVE)
#undef TP_FLUIDSYNTH_RESOLVE
  for (int level = 0; level < LAST_LOG_LEVEL; ++level) lib.fluid_set_log_function(level, nullptr, nullptr);
  silenceAlsa();
  return &lib;
}

}  // namespace

const FluidSynthLibrary* fluidSynth() {
  static const FluidSynthLibrary* const lib = load();
  return lib;
}

bool fluidSynthMapped() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("libfluidsynth") != std::string::npos) return true;
  return false;
}

}  // namespace platform
