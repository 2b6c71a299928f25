#pragma once
// MIDI playback through FluidSynth: one synth and audio output per engine, each open tune
// a player on it. The engine finds out cheaply whether there is any audio output at all;
// only then does it load FluidSynth, on a thread of its own, with the soundfont's presets
// that the tunes opened so far select (more when a later tune needs them), and a tune
// asked to play meanwhile starts as soon as its instruments are loaded. Without an audio
// output, a soundfont or the library, opening fails (or the music stays silent) quietly.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/mci.h"

namespace platform {

struct FluidSynthLibrary;

struct AudioOptions {
  std::string soundFont = {};                                      // empty: the first of `soundFonts` found
  std::vector<std::string> drivers = {};                           // empty: those `findDrivers` names
  std::vector<std::pair<std::string, std::string>> settings = {};  // extra settings, after ours
  // The audio drivers worth trying on this machine; audioDriversPresent when empty.
  std::function<std::vector<std::string>()> findDrivers = {};
  // Where a soundfont is looked for; soundFontCandidates() when empty.
  std::vector<std::string> soundFonts = {};
  // FluidSynth's functions, null when it cannot be loaded; fluidSynth() when empty.
  std::function<const FluidSynthLibrary*()> library = {};
  // Told once, with the reason, when the music is off for want of something the player can
  // install or mend (a soundfont, the synthesizer, a readable tune) while there is a sound
  // device to play on; without a device nothing is told. ReportMusicOff when empty.
  std::function<void(const std::string& reason)> musicOff = {};
};

// Writes "tessaly-puzzle: music is off: <reason>" as one line on standard error.
void ReportMusicOff(const std::string& reason);

// Places a General MIDI soundfont is looked for, in order.
std::vector<std::string> soundFontCandidates();
// The first readable soundfont of `candidates` (soundFontCandidates() when empty), "" when
// there is none.
std::string findSoundFont(const std::vector<std::string>& candidates = {});
// Why no soundfont of `candidates` (soundFontCandidates() when empty) can be had, for the
// player: the folders looked in and the package to install, or the file that cannot be read.
std::string missingSoundFontReason(const std::vector<std::string>& candidates = {});

// The FluidSynth audio drivers that this session's sound servers and devices call for, in
// order of preference, from a few file look-ups (no library is loaded, nothing connects):
// "pulseaudio" for a PulseAudio (or PipeWire-Pulse) server, "alsa" for sound cards or a
// PipeWire socket. Empty when there is no audio output.
std::vector<std::string> audioDriversPresent();

class FluidSynthEngine {
 public:
  enum class State {
    Idle,     // nothing asked for yet
    Held,     // asked for while held: loads at release()
    Loading,  // loading on its own thread
    Ready,    // playing through driverName()
    Failed,   // nothing to play on, or the load failed; stays silent
  };

  explicit FluidSynthEngine(AudioOptions options = {});
  ~FluidSynthEngine();  // waits for a load under way
  FluidSynthEngine(const FluidSynthEngine&) = delete;
  FluidSynthEngine& operator=(const FluidSynthEngine&) = delete;

  // Keeps the engine from loading until release(), so that the load does not compete
  // with the program's first window.
  void hold();
  void release();

  // The first call checks, without loading anything, for an audio output and a
  // soundfont, then starts loading the synth; false when it has failed or cannot work.
  bool start();
  State state() const;
  // Waits until the engine is Ready or Failed (or was never started); true when Ready.
  bool waitUntilSettled(std::chrono::milliseconds timeout);
  // The driver that started ("pulseaudio", "alsa", ...), "" before.
  std::string driverName() const;
  // How many tunes have been started and not stopped or closed since (one that has
  // played to its end still counts).
  int tunesStarted() const;

  struct Impl;

 private:
  friend class FluidSequencer;
  std::unique_ptr<Impl> impl_;
};

// The engine of the process, made at first use.
std::shared_ptr<FluidSynthEngine> defaultEngine();

// Makes players on `engine` (the process's engine when null).
SequencerFactory fluidSequencerFactory(std::shared_ptr<FluidSynthEngine> engine = nullptr);

struct RenderResult {
  bool ok = false;
  std::string error;
  double seconds = 0;    // rendered until the player finished
  double lastSound = 0;  // time of the last sample above the silence threshold
  double rms = 0;        // over the whole render, samples in [-1, 1]
  double peak = 0;
};

// Plays a MIDI file offline, as fast as the synth renders, stopping at `maxSeconds`, with
// the settings of live playback: from the presets the tune selects, or the whole font.
RenderResult renderMidiOffline(const std::string& midiPath, const std::string& soundFont = {}, double maxSeconds = 600,
                               bool wholeFont = false);

}  // namespace platform
