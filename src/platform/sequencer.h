#pragma once
// MIDI playback through FluidSynth: one synth, soundfont and audio driver per engine, made
// at the first open and kept; each open tune is a player on it. Without an audio device or
// a soundfont, opening fails quietly and the game stays silent. FluidSynth and ALSA are
// kept from writing to the terminal.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/mci.h"

namespace platform {

struct AudioOptions {
  std::string soundFont;                                      // empty: the first of soundFontCandidates() found
  std::vector<std::string> drivers;                           // empty: FluidSynth's default, then the fallbacks
  std::vector<std::pair<std::string, std::string>> settings;  // extra string settings
};

// Places a General MIDI soundfont is looked for, in order.
std::vector<std::string> soundFontCandidates();
// The first existing soundfont of soundFontCandidates(), "" when there is none.
std::string findSoundFont();

// Sends FluidSynth's log and ALSA's error messages nowhere (once per process).
void silenceAudioLogs();

class FluidSynthEngine {
 public:
  explicit FluidSynthEngine(AudioOptions options = {});
  ~FluidSynthEngine();
  FluidSynthEngine(const FluidSynthEngine&) = delete;
  FluidSynthEngine& operator=(const FluidSynthEngine&) = delete;

  // Starts the synth and audio driver on first call; false, then and later, when no
  // soundfont or no audio driver could be had.
  bool start();
  // The driver that started ("alsa", "pulseaudio", ...), "" before or after a failure.
  std::string driverName() const;

  struct Impl;

 private:
  friend class FluidSequencer;
  Impl& impl() { return *impl_; }
  std::unique_ptr<Impl> impl_;
};

// The engine of the process, made at first use.
std::shared_ptr<FluidSynthEngine> defaultEngine();

// Makes players on `engine` (the process's engine when null).
SequencerFactory fluidSequencerFactory(std::shared_ptr<FluidSynthEngine> engine = nullptr);

// True when `data` is a Standard MIDI File: an "MThd" header and at least one "MTrk".
bool looksLikeMidi(const std::string& data);

struct RenderResult {
  bool ok = false;
  std::string error;
  double seconds = 0;    // rendered until the player finished
  double lastSound = 0;  // time of the last sample above the silence threshold
  double rms = 0;        // over the whole render, samples in [-1, 1]
  double peak = 0;
};

// Plays a MIDI file offline, as fast as the synth renders, stopping at `maxSeconds`.
RenderResult renderMidiOffline(const std::string& midiPath, const std::string& soundFont = {}, double maxSeconds = 600);

}  // namespace platform
