#include "platform/sequencer.h"

#include <alsa/asoundlib.h>
#include <fluidsynth.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <mutex>

namespace platform {
namespace {

// FluidSynth's default gain of 0.2 is hard to hear next to other programs.
constexpr double kGain = 0.6;
constexpr std::size_t kMaxMidiBytes = 16u << 20;

bool isFile(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void noAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

bool readMidi(const std::string& path, std::string& data) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string bytes;
  char buf[65536];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    bytes.append(buf, static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kMaxMidiBytes) return false;
  }
  if (!looksLikeMidi(bytes)) return false;
  data = std::move(bytes);
  return true;
}

void applySetting(fluid_settings_t* s, const std::string& name, const std::string& value) {
  switch (fluid_settings_get_type(s, name.c_str())) {
    case FLUID_INT_TYPE:
      fluid_settings_setint(s, name.c_str(), std::stoi(value));
      break;
    case FLUID_NUM_TYPE:
      fluid_settings_setnum(s, name.c_str(), std::stod(value));
      break;
    default:
      fluid_settings_setstr(s, name.c_str(), value.c_str());
  }
}

// Settings shared by live playback and offline rendering. The player runs on the synth's
// sample clock, so it advances exactly with the audio rendered.
fluid_settings_t* newSettings() {
  fluid_settings_t* s = new_fluid_settings();
  if (!s) return nullptr;
  fluid_settings_setstr(s, "player.timing-source", "sample");
  fluid_settings_setnum(s, "synth.gain", kGain);
  fluid_settings_setint(s, "synth.lock-memory", 0);
  return s;
}

}  // namespace

std::vector<std::string> soundFontCandidates() {
  return {
      "/usr/share/sounds/sf2/TimGM6mb.sf2",    // timgm6mb-soundfont: small, loads fast
      "/usr/share/sounds/sf2/default-GM.sf2",  // the system's chosen GM soundfont
      "/usr/share/sounds/sf2/FluidR3_GM.sf2",  // fluid-soundfont-gm
      "/usr/share/sounds/sf3/default-GM.sf3", "/usr/share/sounds/sf3/FluidR3_GM.sf3",
      "/usr/share/soundfonts/default.sf2",    "/usr/share/soundfonts/FluidR3_GM.sf2",
  };
}

std::string findSoundFont() {
  for (const auto& p : soundFontCandidates())
    if (isFile(p)) return p;
  return {};
}

void silenceAudioLogs() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level = 0; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, nullptr, nullptr);
    snd_lib_error_set_handler(noAlsaMessage);
  });
}

bool looksLikeMidi(const std::string& data) {
  auto be32 = [&](std::size_t at) {
    return (std::uint32_t(std::uint8_t(data[at])) << 24) | (std::uint32_t(std::uint8_t(data[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(data[at + 2])) << 8) | std::uint8_t(data[at + 3]);
  };
  if (data.size() < 14 || data.compare(0, 4, "MThd") != 0) return false;
  const std::uint32_t headerLength = be32(4);
  if (headerLength < 6 || headerLength > data.size()) return false;
  const std::size_t track = 8 + std::size_t(headerLength);
  return data.size() >= track + 8 && data.compare(track, 4, "MTrk") == 0;
}

// ---------------------------------------------------------------------------------------

struct FluidSynthEngine::Impl {
  AudioOptions options;
  bool tried = false;
  bool ok = false;
  std::string driverName;
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_audio_driver_t* driver = nullptr;
  // Held by the audio thread while it renders and by the players' owners while they make
  // or delete a player, since FluidSynth does not guard its player list against that.
  std::mutex renderLock;

  static int render(void* self, int len, int nfx, float* fx[], int nout, float* out[]) {
    auto* impl = static_cast<Impl*>(self);
    std::lock_guard<std::mutex> hold(impl->renderLock);
    if (nfx == 0) {
      // Drivers other than JACK give no effect buffers: mix reverb and chorus into the
      // dry output.
      float* mixed[4] = {out[0], out[nout > 1 ? 1 : 0], out[0], out[nout > 1 ? 1 : 0]};
      return fluid_synth_process(impl->synth, len, 4, mixed, nout, out);
    }
    return fluid_synth_process(impl->synth, len, nfx, fx, nout, out);
  }

  bool startOnce() {
    silenceAudioLogs();
    const std::string font = options.soundFont.empty() ? findSoundFont() : options.soundFont;
    if (font.empty() || !isFile(font)) return false;
    settings = newSettings();
    if (!settings) return false;
    for (const auto& [name, value] : options.settings) applySetting(settings, name, value);
    synth = new_fluid_synth(settings);
    if (!synth || fluid_synth_sfload(synth, font.c_str(), 1) == FLUID_FAILED) return false;

    // The default first ("" leaves FluidSynth's own choice), then the usual servers.
    std::vector<std::string> drivers = options.drivers;
    if (drivers.empty()) drivers = {"", "pulseaudio", "pipewire", "alsa"};
    for (const auto& name : drivers) {
      if (!name.empty() && fluid_settings_setstr(settings, "audio.driver", name.c_str()) != FLUID_OK) continue;
      driver = new_fluid_audio_driver2(settings, &Impl::render, this);
      if (driver) {
        char* chosen = nullptr;
        if (fluid_settings_dupstr(settings, "audio.driver", &chosen) == FLUID_OK && chosen) {
          driverName = chosen;
          fluid_free(chosen);
        }
        if (driverName.empty()) driverName = name.empty() ? "default" : name;
        return true;
      }
    }
    return false;
  }

  void release() {
    if (driver) delete_fluid_audio_driver(driver);
    if (synth) delete_fluid_synth(synth);
    if (settings) delete_fluid_settings(settings);
    driver = nullptr;
    synth = nullptr;
    settings = nullptr;
    driverName.clear();
  }
};

FluidSynthEngine::FluidSynthEngine(AudioOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
}

FluidSynthEngine::~FluidSynthEngine() { impl_->release(); }

bool FluidSynthEngine::start() {
  if (!impl_->tried) {
    impl_->tried = true;
    impl_->ok = impl_->startOnce();
    if (!impl_->ok) impl_->release();
  }
  return impl_->ok;
}

std::string FluidSynthEngine::driverName() const { return impl_->driverName; }

std::shared_ptr<FluidSynthEngine> defaultEngine() {
  static const auto engine = std::make_shared<FluidSynthEngine>();
  return engine;
}

// ---------------------------------------------------------------------------------------

// One open tune. Restarting makes a fresh player from the same bytes: stopping and seeking
// an existing player can lose the first notes.
class FluidSequencer : public SequencerBackend {
 public:
  explicit FluidSequencer(std::shared_ptr<FluidSynthEngine> engine) : engine_(std::move(engine)) {}
  ~FluidSequencer() override { close(); }

  bool open(const std::string& nativePath) override {
    close();
    if (!engine_->start()) return false;
    return readMidi(nativePath, data_);
  }

  void playFromStart() override {
    if (data_.empty()) return;
    auto& impl = engine_->impl();
    std::lock_guard<std::mutex> hold(impl.renderLock);
    dropPlayer(impl);
    fluid_synth_system_reset(impl.synth);
    player_ = new_fluid_player(impl.synth);
    if (!player_) return;
    if (fluid_player_add_mem(player_, data_.data(), data_.size()) != FLUID_OK ||
        fluid_player_play(player_) != FLUID_OK) {
      delete_fluid_player(player_);
      player_ = nullptr;
    }
  }

  void stop() override {
    if (!player_) return;
    auto& impl = engine_->impl();
    std::lock_guard<std::mutex> hold(impl.renderLock);
    dropPlayer(impl);
  }

  void close() override {
    stop();
    data_.clear();
  }

 private:
  void dropPlayer(FluidSynthEngine::Impl& impl) {
    if (!player_) return;
    fluid_player_stop(player_);
    delete_fluid_player(player_);
    player_ = nullptr;
    fluid_synth_all_sounds_off(impl.synth, -1);
  }

  std::shared_ptr<FluidSynthEngine> engine_;
  std::string data_;
  fluid_player_t* player_ = nullptr;
};

SequencerFactory fluidSequencerFactory(std::shared_ptr<FluidSynthEngine> engine) {
  if (!engine) engine = defaultEngine();
  return [engine]() -> std::unique_ptr<SequencerBackend> { return std::make_unique<FluidSequencer>(engine); };
}

// ---------------------------------------------------------------------------------------

RenderResult renderMidiOffline(const std::string& midiPath, const std::string& soundFont, double maxSeconds) {
  RenderResult r;
  silenceAudioLogs();
  std::string data;
  if (!readMidi(midiPath, data)) {
    r.error = "not a readable MIDI file: " + midiPath;
    return r;
  }
  const std::string font = soundFont.empty() ? findSoundFont() : soundFont;
  if (font.empty() || !isFile(font)) {
    r.error = "no soundfont found";
    return r;
  }
  fluid_settings_t* settings = newSettings();
  fluid_synth_t* synth = settings ? new_fluid_synth(settings) : nullptr;
  fluid_player_t* player = nullptr;
  if (!synth || fluid_synth_sfload(synth, font.c_str(), 1) == FLUID_FAILED) {
    r.error = "cannot load soundfont " + font;
  } else if (!(player = new_fluid_player(synth)) ||
             fluid_player_add_mem(player, data.data(), data.size()) != FLUID_OK ||
             fluid_player_play(player) != FLUID_OK) {
    r.error = "cannot start the player";
  } else {
    double rate = 44100;
    fluid_settings_getnum(settings, "synth.sample-rate", &rate);
    constexpr int kBlock = 512;
    constexpr double kSilence = 1.0 / 1000;  // about -60 dBFS
    float left[kBlock], right[kBlock];
    const auto maxFrames = static_cast<long long>(maxSeconds * rate);
    long long frames = 0, lastLoud = 0;
    double sumSquares = 0;
    while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING && frames < maxFrames) {
      if (fluid_synth_write_float(synth, kBlock, left, 0, 1, right, 0, 1) != FLUID_OK) break;
      for (int i = 0; i < kBlock; ++i) {
        const double a = std::fabs(left[i]), b = std::fabs(right[i]);
        sumSquares += double(left[i]) * left[i] + double(right[i]) * right[i];
        r.peak = std::max({r.peak, a, b});
        if (a > kSilence || b > kSilence) lastLoud = frames + i + 1;
      }
      frames += kBlock;
    }
    r.ok = frames > 0;
    if (!r.ok) r.error = "the player produced no audio";
    r.seconds = double(frames) / rate;
    r.lastSound = double(lastLoud) / rate;
    r.rms = frames > 0 ? std::sqrt(sumSquares / (2.0 * double(frames))) : 0;
  }
  if (player) delete_fluid_player(player);
  if (synth) delete_fluid_synth(synth);
  if (settings) delete_fluid_settings(settings);
  return r;
}

}  // namespace platform
