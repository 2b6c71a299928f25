#include "platform/sequencer.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "platform/fluidsynth_library.h"
#include "platform/midi_file.h"
#include "platform/pulse_output.h"
#include "platform/soundfont_subset.h"

namespace platform {

class FluidSequencer;

namespace {

// FluidSynth's default gain of 0.2 is hard to hear next to other programs.
constexpr double kGain = 0.6;

bool isFile(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isReadableFile(const std::string& p) { return isFile(p) && ::access(p.c_str(), R_OK) == 0; }

bool isSocket(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

std::string environment(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// A playback device node of a sound card: /dev/snd/pcmC<card>D<device>p.
bool hasPlaybackDevice() {
  DIR* dir = ::opendir("/dev/snd");
  if (!dir) return false;
  bool found = false;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name.starts_with("pcmC") && name.ends_with("p")) {
      found = true;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

void applySetting(const FluidSynthLibrary& fs, fluid_settings_t* s, const std::string& name, const std::string& value) {
  switch (fs.fluid_settings_get_type(s, name.c_str())) {
    case FLUID_INT_TYPE:
      fs.fluid_settings_setint(s, name.c_str(), std::atoi(value.c_str()));
      break;
    case FLUID_NUM_TYPE:
      fs.fluid_settings_setnum(s, name.c_str(), std::atof(value.c_str()));
      break;
    default:
      fs.fluid_settings_setstr(s, name.c_str(), value.c_str());
  }
}

// Settings shared by live playback and offline rendering, chosen for background music:
// latency does not matter, so the audio buffers are large (the audio thread wakes eight
// times a second instead of a hundred); 32000 Hz, no chorus and 32 voices (notes fading
// out give way first) keep the synth's own work small. Samples are loaded only for the
// instruments a tune selects. The player runs on the synth's sample clock, so it
// advances exactly with the audio rendered.
fluid_settings_t* newSettings(const FluidSynthLibrary& fs) {
  fluid_settings_t* s = fs.new_fluid_settings();
  if (!s) return nullptr;
  fs.fluid_settings_setstr(s, "player.timing-source", "sample");
  fs.fluid_settings_setnum(s, "synth.gain", kGain);
  fs.fluid_settings_setint(s, "synth.lock-memory", 0);
  fs.fluid_settings_setint(s, "synth.dynamic-sample-loading", 1);
  fs.fluid_settings_setnum(s, "synth.sample-rate", 32000);
  fs.fluid_settings_setint(s, "synth.polyphony", 32);
  fs.fluid_settings_setint(s, "synth.chorus.active", 0);
  fs.fluid_settings_setint(s, "audio.period-size", 4096);
  fs.fluid_settings_setint(s, "audio.periods", 2);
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

std::string findSoundFont(const std::vector<std::string>& candidates) {
  for (const auto& p : candidates.empty() ? soundFontCandidates() : candidates)
    if (isReadableFile(p)) return p;
  return {};
}

std::string missingSoundFontReason(const std::vector<std::string>& candidates) {
  const std::vector<std::string> places = candidates.empty() ? soundFontCandidates() : candidates;
  for (const auto& p : places)
    if (isFile(p)) return "cannot read the soundfont " + p;
  std::vector<std::string> folders;
  for (const auto& p : places) {
    const std::string folder = p.substr(0, p.rfind('/'));
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  std::string reason = "no soundfont in ";
  for (std::size_t i = 0; i < folders.size(); ++i) reason += (i ? ", " : "") + folders[i];
  return reason + " (install timgm6mb-soundfont)";
}

void ReportMusicOff(const std::string& reason) {
  std::fprintf(stderr, "tessaly-puzzle: music is off: %s\n", reason.c_str());
}

std::vector<std::string> audioDriversPresent() {
  std::vector<std::string> drivers;
  const std::string runtime = environment("XDG_RUNTIME_DIR");
  // PipeWire's PulseAudio service listens on the same socket.
  if (!environment("PULSE_SERVER").empty() || (!runtime.empty() && isSocket(runtime + "/pulse/native")) ||
      isSocket("/run/pulse/native"))
    drivers.push_back("pulseaudio");
  // ALSA reaches a sound card directly, or PipeWire through its ALSA plugin.
  if (hasPlaybackDevice() || (!runtime.empty() && isSocket(runtime + "/pipewire-0"))) drivers.push_back("alsa");
  return drivers;
}

// ---------------------------------------------------------------------------------------

namespace {

// Soundfont subsets handed to FluidSynth by name through its file callbacks. FluidSynth
// opens a file again whenever it loads samples of a preset, so a name stays valid for
// the life of the process (each holds a few kilobytes of tables).
class SubsetFiles {
 public:
  static SubsetFiles& instance() {
    static SubsetFiles files;
    return files;
  }
  std::string add(std::shared_ptr<const SoundFontSubset> subset) {
    std::lock_guard<std::mutex> hold(lock_);
    const std::string name = "tessaly-soundfont-subset:" + std::to_string(++count_);
    files_[name] = std::move(subset);
    return name;
  }
  std::shared_ptr<const SoundFontSubset> find(const char* name) {
    std::lock_guard<std::mutex> hold(lock_);
    const auto it = files_.find(name ? name : "");
    return it == files_.end() ? nullptr : it->second;
  }

 private:
  std::mutex lock_;
  std::map<std::string, std::shared_ptr<const SoundFontSubset>> files_;
  int count_ = 0;
};

struct OpenSubset {
  std::shared_ptr<const SoundFontSubset> subset;
  std::FILE* original = nullptr;
  fluid_long_long_t position = 0;
};

void* openSubset(const char* name) {
  auto subset = SubsetFiles::instance().find(name);
  if (!subset) return nullptr;  // not ours: FluidSynth's other loaders try the name
  std::FILE* original = std::fopen(subset->originalPath().c_str(), "rb");
  if (!original) return nullptr;
  return new OpenSubset{std::move(subset), original, 0};
}

int readSubset(void* out, fluid_long_long_t count, void* handle) {
  auto* f = static_cast<OpenSubset*>(handle);
  if (count < 0 || !f->subset->read(std::uint64_t(f->position), out, std::size_t(count), f->original))
    return FLUID_FAILED;
  f->position += count;
  return FLUID_OK;
}

int seekSubset(void* handle, fluid_long_long_t offset, int origin) {
  auto* f = static_cast<OpenSubset*>(handle);
  const auto size = fluid_long_long_t(f->subset->size());
  const fluid_long_long_t base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? f->position : size;
  if (origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END) return FLUID_FAILED;
  if (offset < -base || base + offset > size) return FLUID_FAILED;
  f->position = base + offset;
  return FLUID_OK;
}

fluid_long_long_t tellSubset(void* handle) { return static_cast<OpenSubset*>(handle)->position; }

int closeSubset(void* handle) {
  auto* f = static_cast<OpenSubset*>(handle);
  std::fclose(f->original);
  delete f;
  return FLUID_OK;
}

// Lets `synth` load the subsets registered above, ahead of its own loaders.
void addSubsetLoader(const FluidSynthLibrary& fs, fluid_settings_t* settings, fluid_synth_t* synth) {
  fluid_sfloader_t* loader = fs.new_fluid_defsfloader(settings);
  if (!loader) return;
  if (fs.fluid_sfloader_set_callbacks(loader, openSubset, readSubset, seekSubset, tellSubset, closeSubset) !=
      FLUID_OK) {
    fs.delete_fluid_sfloader(loader);
    return;
  }
  fs.fluid_synth_add_sfloader(synth, loader);
}

enum class Loaded { Nothing, Presets, WholeFont };

// Loads the presets of `font` that are asked for, or the whole font when it cannot be
// cut (FluidSynth may still read what our reader refuses).
Loaded loadPresets(const FluidSynthLibrary& fs, fluid_synth_t* synth, const std::string& font,
                   const std::set<PresetId>& presets, bool resetPresets) {
  if (auto subset = SoundFontSubset::make(font, presets)) {
    const std::string name = SubsetFiles::instance().add(std::move(subset));
    if (fs.fluid_synth_sfload(synth, name.c_str(), resetPresets) != FLUID_FAILED) return Loaded::Presets;
  }
  return fs.fluid_synth_sfload(synth, font.c_str(), resetPresets) != FLUID_FAILED ? Loaded::WholeFont : Loaded::Nothing;
}

}  // namespace

struct FluidSynthEngine::Impl {
  using State = FluidSynthEngine::State;

  AudioOptions options;
  // Guards everything below, and the synth and its players against the audio thread,
  // which holds it while it renders: FluidSynth does not guard its player list.
  mutable std::mutex lock;
  std::condition_variable work;     // for the loader
  std::condition_variable settled;  // for waitUntilSettled
  bool started = false;             // start() found something to play on
  bool failed = false;
  bool held = false;
  bool stopping = false;
  std::vector<std::string> drivers;  // chosen by start()
  std::string font;
  // Presets asked for, and the loads that bring them: the loader takes them in order.
  std::set<PresetId> requested;
  std::deque<std::set<PresetId>> jobs;
  int queued = 0;
  int done = 0;
  bool wholeFont = false;      // the whole soundfont is loaded: nothing more to ask for
  std::optional<bool> device;  // whether there is a sound device, once looked for
  bool told = false;           // why the music is off
  std::thread loader;
  // Made by the loader; used by others once `done` > 0.
  const FluidSynthLibrary* fs = nullptr;
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_audio_driver_t* driver = nullptr;  // FluidSynth's own driver, or
  std::unique_ptr<PulseOutput> pulse;      // ours for PulseAudio
  std::string driverName;
  // Tunes asked to play before their instruments were loaded: they start when they are.
  std::set<FluidSequencer*> waiting;
  std::set<fluid_player_t*> players;  // of the tunes started

  static int render(void* self, int len, int nfx, float* fx[], int nout, float* out[]) {
    auto* impl = static_cast<Impl*>(self);
    std::lock_guard<std::mutex> hold(impl->lock);
    if (nfx == 0) {
      // Drivers other than JACK give no effect buffers: mix reverb and chorus into the
      // dry output.
      float* mixed[4] = {out[0], out[nout > 1 ? 1 : 0], out[0], out[nout > 1 ? 1 : 0]};
      return impl->fs->fluid_synth_process(impl->synth, len, 4, mixed, nout, out);
    }
    return impl->fs->fluid_synth_process(impl->synth, len, nfx, fx, nout, out);
  }

  void launch() {
    loader = std::thread([this] { run(); });
  }

  // With the lock held: the drivers worth trying, looked for once.
  const std::vector<std::string>& findDrivers() {
    if (!device) {
      drivers = options.drivers;
      if (drivers.empty()) drivers = options.findDrivers ? options.findDrivers() : audioDriversPresent();
      device = !drivers.empty();
    }
    return drivers;
  }

  // With the lock held: tells the player, once, why there is no music, when there is a
  // sound device it could have played on.
  void tellMusicOff(const std::string& reason) {
    if (told || !*device) return;
    told = true;
    options.musicOff ? options.musicOff(reason) : ReportMusicOff(reason);
  }

  void run() {
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
      work.wait(hold, [&] { return stopping || !jobs.empty(); });
      if (stopping) return;
      const std::set<PresetId> presets = std::move(jobs.front());
      jobs.pop_front();
      const bool first = done == 0;
      hold.unlock();
      // Before the first load nothing else touches the synth; later, the sound font
      // stack changes under the lock so that the audio thread never renders across it.
      bool ok = true;
      Loaded loaded = Loaded::Nothing;
      std::string missing;  // what the player can install or mend
      if (first) {
        const bool made = makeSynth(missing);
        if (made && (loaded = loadPresets(*fs, synth, font, presets, true)) == Loaded::Nothing)
          missing = "cannot read the soundfont " + font;
        ok = made && loaded != Loaded::Nothing && makeOutput();  // a device that will not play: as quiet as none
        if (!ok) release();
      } else if (!presets.empty()) {
        std::lock_guard<std::mutex> stack(lock);
        loaded = loadPresets(*fs, synth, font, presets, false);
      }
      hold.lock();
      if (loaded == Loaded::WholeFont) wholeFont = true;
      if (!ok) {
        if (!missing.empty()) tellMusicOff(missing);
        failed = true;
        jobs.clear();
        waiting.clear();
        settled.notify_all();
        return;
      }
      ++done;
      startWaiting();
      settled.notify_all();
    }
  }

  bool makeSynth(std::string& missing) {
    fs = options.library ? options.library() : fluidSynth();
    if (!fs) {
      missing = "cannot open the synthesizer library libfluidsynth.so.3 (install libfluidsynth3)";
      return false;
    }
    settings = newSettings(*fs);
    if (!settings) return false;
    for (const auto& [name, value] : options.settings) applySetting(*fs, settings, name, value);
    synth = fs->new_fluid_synth(settings);
    if (!synth) return false;
    addSubsetLoader(*fs, settings, synth);
    return true;
  }

  bool makeOutput() {
    for (const auto& name : drivers) {
      if (name == "pulseaudio") {
        double rate = 0;
        int period = 0;
        fs->fluid_settings_getnum(settings, "synth.sample-rate", &rate);
        fs->fluid_settings_getint(settings, "audio.period-size", &period);
        pulse = PulseOutput::open(static_cast<int>(rate), period, [this](float* left, float* right, int frames) {
          float* out[2] = {left, right};
          render(this, frames, 0, nullptr, 2, out);
          return sounding();
        });
      } else if (fs->fluid_settings_setstr(settings, "audio.driver", name.c_str()) == FLUID_OK) {
        driver = fs->new_fluid_audio_driver2(settings, &Impl::render, this);
      }
      if (driver || pulse) {
        driverName = name;
        return true;
      }
    }
    return false;
  }

  void startWaiting();  // with the lock held

  // Whether a tune still plays or a note still rings; takes the lock.
  bool sounding() {
    std::lock_guard<std::mutex> hold(lock);
    for (fluid_player_t* p : players)
      if (fs->fluid_player_get_status(p) == FLUID_PLAYER_PLAYING) return true;
    return fs->fluid_synth_get_active_voice_count(synth) > 0;
  }

  void release() {
    pulse.reset();
    if (driver) fs->delete_fluid_audio_driver(driver);
    if (synth) fs->delete_fluid_synth(synth);
    if (settings) fs->delete_fluid_settings(settings);
    driver = nullptr;
    synth = nullptr;
    settings = nullptr;
    driverName.clear();
  }

  // With the lock held: the load after which `presets` can be heard, none on failure.
  std::optional<int> prepare(const std::set<PresetId>& presets) {
    if (failed) return std::nullopt;
    if (!started) {
      // No sound device: silence, and nothing to tell (the soundfont is not looked for).
      const bool hasDevice = !findDrivers().empty();
      font = !hasDevice                  ? std::string()
             : options.soundFont.empty() ? findSoundFont(options.soundFonts)
                                         : options.soundFont;
      if (!hasDevice || font.empty() || !isReadableFile(font)) {
        if (hasDevice)
          tellMusicOff(options.soundFont.empty() ? missingSoundFontReason(options.soundFonts)
                                                 : missingSoundFontReason({options.soundFont}));
        failed = true;
        settled.notify_all();
        return std::nullopt;
      }
      started = true;
      if (!held) launch();
    }
    std::set<PresetId> missing;
    if (!wholeFont)
      std::set_difference(presets.begin(), presets.end(), requested.begin(), requested.end(),
                          std::inserter(missing, missing.end()));
    if (!missing.empty() || queued == 0) {
      requested.insert(missing.begin(), missing.end());
      jobs.push_back(std::move(missing));
      ++queued;
      work.notify_one();
    }
    return queued;
  }
};

FluidSynthEngine::FluidSynthEngine(AudioOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
}

FluidSynthEngine::~FluidSynthEngine() {
  {
    std::lock_guard<std::mutex> hold(impl_->lock);
    impl_->stopping = true;
    impl_->work.notify_all();
  }
  if (impl_->loader.joinable()) impl_->loader.join();
  impl_->release();
}

void FluidSynthEngine::hold() {
  std::lock_guard<std::mutex> hold(impl_->lock);
  impl_->held = true;
}

void FluidSynthEngine::release() {
  std::lock_guard<std::mutex> hold(impl_->lock);
  if (impl_->held && impl_->started && !impl_->failed && !impl_->loader.joinable()) impl_->launch();
  impl_->held = false;
}

bool FluidSynthEngine::start() {
  std::lock_guard<std::mutex> hold(impl_->lock);
  return impl_->prepare({{0, 0}, {128, 0}}).has_value();
}

FluidSynthEngine::State FluidSynthEngine::state() const {
  std::lock_guard<std::mutex> hold(impl_->lock);
  const Impl& d = *impl_;
  if (d.failed) return State::Failed;
  if (!d.started) return State::Idle;
  if (!d.loader.joinable()) return State::Held;
  return d.done > 0 && d.done == d.queued ? State::Ready : State::Loading;
}

bool FluidSynthEngine::waitUntilSettled(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> hold(impl_->lock);
  const Impl& d = *impl_;
  impl_->settled.wait_for(hold, timeout,
                          [&] { return d.failed || !d.started || !d.loader.joinable() || d.done == d.queued; });
  return !d.failed && d.done > 0 && d.done == d.queued;
}

std::string FluidSynthEngine::driverName() const {
  std::lock_guard<std::mutex> hold(impl_->lock);
  return impl_->done > 0 ? impl_->driverName : std::string();
}

int FluidSynthEngine::tunesStarted() const {
  std::lock_guard<std::mutex> hold(impl_->lock);
  return static_cast<int>(impl_->players.size());
}

std::shared_ptr<FluidSynthEngine> defaultEngine() {
  static const auto engine = std::make_shared<FluidSynthEngine>();
  return engine;
}

// ---------------------------------------------------------------------------------------

// One open tune. Every call comes from the interpreter's thread; the engine's loader
// starts a waiting tune from its own thread, under the engine's lock. Restarting makes a
// fresh player from the same bytes: stopping and seeking an existing player can lose the
// first notes.
class FluidSequencer : public SequencerBackend {
 public:
  explicit FluidSequencer(std::shared_ptr<FluidSynthEngine> engine) : engine_(std::move(engine)) {}
  ~FluidSequencer() override { close(); }

  bool open(const std::string& nativePath) override {
    close();
    std::optional<std::string> tune = readTune(nativePath);
    const bool read = tune.has_value();
    std::string data = read ? std::move(*tune) : std::string();
    auto& d = *engine_->impl_;
    std::lock_guard<std::mutex> hold(d.lock);
    if (!read) {
      if (!d.findDrivers().empty()) d.tellMusicOff("cannot read the tune " + nativePath);
      return false;
    }
    const auto ticket = d.prepare(presetsSelectedBy(data));
    if (!ticket) return false;
    data_ = std::move(data);
    ticket_ = *ticket;
    return true;
  }

  void playFromStart() override {
    if (data_.empty()) return;
    auto& d = *engine_->impl_;
    std::lock_guard<std::mutex> hold(d.lock);
    if (d.failed) return;
    if (d.done >= ticket_)
      startLocked(d);
    else
      d.waiting.insert(this);
  }

  void stop() override {
    auto& d = *engine_->impl_;
    std::lock_guard<std::mutex> hold(d.lock);
    d.waiting.erase(this);
    dropPlayer(d);
  }

  void close() override {
    stop();
    data_.clear();
  }

  // With the engine's lock held.
  bool ready(const FluidSynthEngine::Impl& d) const { return d.done >= ticket_; }

  void startLocked(FluidSynthEngine::Impl& d) {
    dropPlayer(d);
    const FluidSynthLibrary& fs = *d.fs;
    fs.fluid_synth_system_reset(d.synth);
    player_ = fs.new_fluid_player(d.synth);
    if (!player_) return;
    if (fs.fluid_player_add_mem(player_, data_.data(), data_.size()) != FLUID_OK ||
        fs.fluid_player_play(player_) != FLUID_OK) {
      fs.delete_fluid_player(player_);
      player_ = nullptr;
      return;
    }
    d.players.insert(player_);
    if (d.pulse) d.pulse->play();
  }

 private:
  void dropPlayer(FluidSynthEngine::Impl& d) {
    if (!player_) return;
    d.fs->fluid_player_stop(player_);
    d.fs->delete_fluid_player(player_);
    d.players.erase(player_);
    player_ = nullptr;
    d.fs->fluid_synth_all_sounds_off(d.synth, -1);
    if (d.pulse && d.players.empty()) d.pulse->stop();
  }

  std::shared_ptr<FluidSynthEngine> engine_;
  std::string data_;
  int ticket_ = 0;
  fluid_player_t* player_ = nullptr;
};

void FluidSynthEngine::Impl::startWaiting() {
  for (auto it = waiting.begin(); it != waiting.end();) {
    if ((*it)->ready(*this)) {
      (*it)->startLocked(*this);
      it = waiting.erase(it);
    } else {
      ++it;
    }
  }
}

SequencerFactory fluidSequencerFactory(std::shared_ptr<FluidSynthEngine> engine) {
  if (!engine) engine = defaultEngine();
  return [engine]() -> std::unique_ptr<SequencerBackend> { return std::make_unique<FluidSequencer>(engine); };
}

// ---------------------------------------------------------------------------------------

RenderResult renderMidiOffline(const std::string& midiPath, const std::string& soundFont, double maxSeconds,
                               bool wholeFont) {
  RenderResult r;
  std::string reason;
  std::optional<std::string> read = readTune(midiPath, &reason);
  if (!read) {
    r.error = "not a readable MIDI file: " + midiPath + ": " + reason;
    return r;
  }
  const std::string data = std::move(*read);
  const std::string font = soundFont.empty() ? findSoundFont() : soundFont;
  if (font.empty() || !isFile(font)) {
    r.error = "no soundfont found";
    return r;
  }
  const FluidSynthLibrary* fs = fluidSynth();
  if (!fs) {
    r.error = "cannot load libfluidsynth.so.3";
    return r;
  }
  fluid_settings_t* settings = newSettings(*fs);
  fluid_synth_t* synth = settings ? fs->new_fluid_synth(settings) : nullptr;
  if (synth) addSubsetLoader(*fs, settings, synth);
  fluid_player_t* player = nullptr;
  if (!synth || !(wholeFont ? fs->fluid_synth_sfload(synth, font.c_str(), 1) != FLUID_FAILED
                            : loadPresets(*fs, synth, font, presetsSelectedBy(data), true) != Loaded::Nothing)) {
    r.error = "cannot load soundfont " + font;
  } else if (!(player = fs->new_fluid_player(synth)) ||
             fs->fluid_player_add_mem(player, data.data(), data.size()) != FLUID_OK ||
             fs->fluid_player_play(player) != FLUID_OK) {
    r.error = "cannot start the player";
  } else {
    double rate = 44100;
    fs->fluid_settings_getnum(settings, "synth.sample-rate", &rate);
    constexpr int kBlock = 512;
    constexpr double kSilence = 1.0 / 1000;  // about -60 dBFS
    float left[kBlock], right[kBlock];
    const auto maxFrames = static_cast<long long>(maxSeconds * rate);
    long long frames = 0, lastLoud = 0;
    double sumSquares = 0;
    while (fs->fluid_player_get_status(player) == FLUID_PLAYER_PLAYING && frames < maxFrames) {
      if (fs->fluid_synth_write_float(synth, kBlock, left, 0, 1, right, 0, 1) != FLUID_OK) break;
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
  if (player) fs->delete_fluid_player(player);
  if (synth) fs->delete_fluid_synth(synth);
  if (settings) fs->delete_fluid_settings(settings);
  return r;
}

}  // namespace platform
