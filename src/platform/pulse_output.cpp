/*
 * Plays stereo float audio through libpulse-simple, loaded at run time, with a new playback stream
 * for each play(). open() resolves the library, checks that a server accepts the format by
 * connecting and freeing a probe stream, then starts a thread that waits on stream numbers. play()
 * hands the thread a fresh number, and the thread connects a stream and renders and writes one
 * period at a time. The stream ends on stop(), a newer play(), destruction, a failed write or the
 * render callback reporting silence. Everything shared with the thread sits under Impl::lock.
 */
#include "platform/pulse_output.h"

#include <dlfcn.h>
#include <pthread.h>
#include <pulse/simple.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {
namespace {

struct PulseSimple {
  decltype(&::pa_simple_new) pa_simple_new = nullptr;
  decltype(&::pa_simple_write) pa_simple_write = nullptr;
  decltype(&::pa_simple_drain) pa_simple_drain = nullptr;
  decltype(&::pa_simple_free) pa_simple_free = nullptr;
};

// The lambda runs on the first call only; a null result, from a failed load or any of the four
// symbols missing, is kept for every later call.
const PulseSimple* pulseSimple() {
  static const PulseSimple* const lib = []() -> const PulseSimple* {
    void* handle = ::dlopen("libpulse-simple.so.0", RTLD_NOW | RTLD_LOCAL);  // kept for good
    if (!handle) return nullptr;
    static PulseSimple api;
    api.pa_simple_new = reinterpret_cast<decltype(api.pa_simple_new)>(::dlsym(handle, "pa_simple_new"));
    api.pa_simple_write = reinterpret_cast<decltype(api.pa_simple_write)>(::dlsym(handle, "pa_simple_write"));
    api.pa_simple_drain = reinterpret_cast<decltype(api.pa_simple_drain)>(::dlsym(handle, "pa_simple_drain"));
    api.pa_simple_free = reinterpret_cast<decltype(api.pa_simple_free)>(::dlsym(handle, "pa_simple_free"));
    if (!api.pa_simple_new || !api.pa_simple_write || !api.pa_simple_drain || !api.pa_simple_free) return nullptr;
    return &api;
  }();
  return lib;
}

}  // namespace

struct PulseOutput::Impl {
  const PulseSimple* api = nullptr;
  pa_sample_spec sampleFormat{};
  pa_buffer_attr attr{};
  Render render;
  int periodFrames = 0;

  std::mutex lock;  // guards the three below
  std::condition_variable changed;
  bool ending = false;
  std::uint64_t wanted = 0;  // the stream asked for by the last play(), 0 after stop()
  std::uint64_t made = 0;    // the last stream the thread made (or gave up on)
  // Source of stream numbers: pre-incremented from 0, so the first is 1 and none is ever 0, the
  // value stop() uses for nothing wanted.
  std::uint64_t count = 0;
  std::thread thread;

  pa_simple* connect() const {
    return api->pa_simple_new(nullptr, "Tessaly Puzzle", PA_STREAM_PLAYBACK, nullptr, "Music", &sampleFormat, nullptr,
                              &attr, nullptr);
  }

  // Polled once per period, so a later play() or stop() ends this stream after at most one more
  // write.
  bool current(std::uint64_t stream) {
    std::lock_guard<std::mutex> hold(lock);
    return !ending && wanted == stream;
  }

  void run() {
    ::pthread_setname_np(::pthread_self(), "music");
    std::vector<float> left(periodFrames), right(periodFrames), interleaved(2 * std::size_t(periodFrames));
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
      // A play() already served leaves wanted == made, so spurious wake-ups go back to waiting.
      changed.wait(hold, [&] { return ending || (wanted != 0 && wanted != made); });
      if (ending) return;
      // Recording `made` before unlocking means a play() during connect() gets a higher number and
      // is picked up on the next pass.
      const std::uint64_t stream = made = wanted;
      hold.unlock();
      pa_simple* s = connect();
      bool diedAway = false;
      while (s && current(stream)) {
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        diedAway = !render(left.data(), right.data(), periodFrames);
        for (int i = 0; i < periodFrames; ++i) {
          interleaved[2 * i] = left[i];
          interleaved[2 * i + 1] = right[i];
        }
        // Blocks until the server has asked for this much: that is the pace of the music.
        if (api->pa_simple_write(s, interleaved.data(), interleaved.size() * sizeof(float), nullptr) < 0) break;
        // The period from the render that reported silence is still written before leaving.
        if (diedAway) break;
      }
      if (s) {
        // Only a tune that died away is drained; a stream left because of stop() or a newer play()
        // is freed at once.
        if (diedAway) api->pa_simple_drain(s, nullptr);  // let the last notes ring out
        api->pa_simple_free(s);                          // anything else still queued goes
      }
      hold.lock();
    }
  }
};

PulseOutput::PulseOutput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<PulseOutput> PulseOutput::open(int rate, int periodFrames, Render render) {
  const PulseSimple* api = pulseSimple();
  if (!api || rate <= 0 || periodFrames <= 0) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->api = api;
  impl->sampleFormat.format = PA_SAMPLE_FLOAT32NE;
  impl->sampleFormat.rate = static_cast<std::uint32_t>(rate);
  impl->sampleFormat.channels = 2;
  // Bytes per period: 4096 frames give 4096 * 2 channels * 4 bytes = 32768, and tlength is then
  // 131072.
  const auto period = static_cast<std::uint32_t>(periodFrames) * 2 * sizeof(float);
  impl->attr.maxlength = static_cast<std::uint32_t>(-1);
  // The server keeps half of what lies beyond two requests in the device: with four
  // periods in all, one period there and requests of one period (measured: fewer wake-ups
  // than with three).
  impl->attr.tlength = 4 * period;
  impl->attr.minreq = period;
  impl->attr.prebuf = static_cast<std::uint32_t>(-1);
  impl->attr.fragsize = static_cast<std::uint32_t>(-1);
  impl->render = std::move(render);
  impl->periodFrames = periodFrames;
  // Fails here, returning null, rather than later on the thread when no server accepts this
  // format.
  pa_simple* probe = impl->connect();
  if (!probe) return nullptr;
  api->pa_simple_free(probe);
  Impl* self = impl.get();
  // The thread keeps a raw pointer; this is valid because the destructor joins the thread before
  // impl_ is destroyed.
  impl->thread = std::thread([self] { self->run(); });
  return std::unique_ptr<PulseOutput>(new PulseOutput(std::move(impl)));
}

PulseOutput::~PulseOutput() {
  {
    std::lock_guard<std::mutex> hold(impl_->lock);
    // Set under the lock so the wait predicate cannot miss it between its check and its sleep.
    impl_->ending = true;
  }
  impl_->changed.notify_all();
  if (impl_->thread.joinable()) impl_->thread.join();
}

void PulseOutput::play() {
  {
    std::lock_guard<std::mutex> hold(impl_->lock);
    impl_->wanted = ++impl_->count;
  }
  impl_->changed.notify_all();
}

// No notify is needed: a writing thread sees wanted == 0 through current(), and an idle one has
// nothing to start.
void PulseOutput::stop() {
  std::lock_guard<std::mutex> hold(impl_->lock);
  impl_->wanted = 0;
}

}  // namespace platform
