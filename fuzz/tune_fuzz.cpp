// libFuzzer target for the tune reader. The input is written to a scratch file named like a
// tune and read through the path mapping as the game opens it: a tune that is not well
// formed is refused (silence); one that is, has its instruments listed and, when
// libfluidsynth is there, is played through a synthesizer for a bounded stretch of audio,
// as the game would play it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "fuzz_support.h"
#include "platform/data_file.h"
#include "platform/fluidsynth_library.h"
#include "platform/midi_file.h"
#include "platform/paths.h"
#include "platform/soundfont_subset.h"

namespace {

// One synthesizer for the run, without a soundfont: the player parses and sends every
// event all the same. Null without the library.
struct Synth {
  const platform::FluidSynthLibrary* fs = platform::fluidSynth();
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  Synth() {
    if (!fs) return;
    settings = fs->new_fluid_settings();
    CHECK(settings != nullptr);
    fs->fluid_settings_setstr(settings, "player.timing-source", "sample");
    fs->fluid_settings_setint(settings, "synth.polyphony", 32);
    synth = fs->new_fluid_synth(settings);
    CHECK(synth != nullptr);
  }
};

// Plays at most a second and a half of the tune.
void play(Synth& s, const std::string& data) {
  if (!s.synth) return;
  const platform::FluidSynthLibrary& fs = *s.fs;
  fluid_player_t* player = fs.new_fluid_player(s.synth);
  CHECK(player != nullptr);
  if (fs.fluid_player_add_mem(player, data.data(), data.size()) == FLUID_OK &&
      fs.fluid_player_play(player) == FLUID_OK) {
    float left[512], right[512];
    for (int block = 0; block < 128 && fs.fluid_player_get_status(player) == FLUID_PLAYER_PLAYING; ++block)
      CHECK(fs.fluid_synth_write_float(s.synth, 512, left, 0, 1, right, 0, 1) == FLUID_OK);
  }
  fs.fluid_player_stop(player);
  fs.delete_fluid_player(player);
  fs.fluid_synth_system_reset(s.synth);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Scratch scratch("tp_tune_fuzz");
  static Synth synth;
  const std::string native = scratch.dir + "/TYIntro.mus";
  {
    std::ofstream out(native, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  // As the game writes it: a backslash and another case than on disk.
  const std::optional<std::string> found = platform::resolvePath(scratch.dir + "\\tyintro.MUS");
  CHECK(found == native);
  const std::optional<std::string> tune = platform::readTune(*found);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  CHECK(tune.has_value() == (size <= platform::kMaxTuneBytes && platform::isWellFormedMidi(bytes)));
  if (!tune) return 0;
  CHECK(*tune == bytes);

  // The instruments the tune may select: real presets only, the defaults always.
  const std::set<platform::PresetId> presets = platform::presetsSelectedBy(*tune);
  CHECK(presets.count({0, 0}) == 1 && presets.count({128, 0}) == 1);
  for (const platform::PresetId& p : presets) CHECK(p.bank >= 0 && p.bank <= 128 && p.program >= 0 && p.program < 128);

  play(synth, *tune);
  return 0;
}
