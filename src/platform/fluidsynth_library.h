#pragma once
// FluidSynth, loaded when the music first needs it rather than linked: a game without a
// sound device never maps the library and the forty-odd libraries it pulls in. The
// header gives only the types and prototypes; every call goes through this table.
#include <fluidsynth.h>

namespace platform {

#define TP_FLUIDSYNTH_FUNCTIONS(X)      \
  X(new_fluid_settings)                 \
  X(delete_fluid_settings)              \
  X(fluid_settings_get_type)            \
  X(fluid_settings_setstr)              \
  X(fluid_settings_setint)              \
  X(fluid_settings_setnum)              \
  X(fluid_settings_getnum)              \
  X(fluid_settings_getint)              \
  X(fluid_set_log_function)             \
  X(new_fluid_synth)                    \
  X(delete_fluid_synth)                 \
  X(fluid_synth_sfload)                 \
  X(new_fluid_defsfloader)              \
  X(delete_fluid_sfloader)              \
  X(fluid_sfloader_set_callbacks)       \
  X(fluid_synth_add_sfloader)           \
  X(fluid_synth_process)                \
  X(fluid_synth_write_float)            \
  X(fluid_synth_system_reset)           \
  X(fluid_synth_all_sounds_off)         \
  X(fluid_synth_get_active_voice_count) \
  X(new_fluid_audio_driver2)            \
  X(delete_fluid_audio_driver)          \
  X(new_fluid_player)                   \
  X(delete_fluid_player)                \
  X(fluid_player_add_mem)               \
  X(fluid_player_play)                  \
  X(fluid_player_stop)                  \
  X(fluid_player_get_status)

struct FluidSynthLibrary {
#define TP_FLUIDSYNTH_POINTER(name) decltype(&::name) name = nullptr;
  TP_FLUIDSYNTH_FUNCTIONS(TP_FLUIDSYNTH_POINTER)
#undef TP_FLUIDSYNTH_POINTER
};

// The library's functions, loaded once (thread-safe) with its log and ALSA's error
// messages silenced; null when libfluidsynth.so.3 or one of the functions is missing.
const FluidSynthLibrary* fluidSynth();

// Whether this process has mapped libfluidsynth (a look at /proc/self/maps).
bool fluidSynthMapped();

}  // namespace platform
