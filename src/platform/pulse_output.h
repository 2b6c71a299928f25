#pragma once
// Audio output to a PulseAudio (or PipeWire-Pulse) server for background music. Each
// tune gets a stream of its own, from its start until it is stopped or has died away:
// with no tune playing the process neither renders nor wakes, and a stop is heard
// within a period rather than after all that was queued. A thread renders one large
// period at a time and writes it in one go, and the server is asked for requests of a
// whole period: FluidSynth's own driver leaves the request size to the server, whose
// default of 20 ms wakes the process three times as often. libpulse-simple is opened
// at run time, like FluidSynth.
#include <functional>
#include <memory>

namespace platform {

class PulseOutput {
 public:
  // Adds `frames` frames of sound into `left` and `right`, which come zeroed; false once
  // the music has ended and died away.
  using Render = std::function<bool(float* left, float* right, int frames)>;

  // Checks that a server accepts a stream at `rate` Hz; null when there is no server or
  // no library. Nothing plays until play().
  static std::unique_ptr<PulseOutput> open(int rate, int periodFrames, Render render);
  ~PulseOutput();  // ends the stream and the thread
  PulseOutput(const PulseOutput&) = delete;
  PulseOutput& operator=(const PulseOutput&) = delete;

  // A tune starts: a new stream plays from here on, and whatever an earlier one still
  // held is dropped. Returns at once.
  void play();
  // Silence now: the stream ends. Returns at once.
  void stop();

  struct Impl;

 private:
  explicit PulseOutput(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
