// The music command interpreter: its open/play/stop/close rules against a fake sequencer,
// the FluidSynth engine (no audio output, a device that plays into nothing, commands sent
// while it loads), and offline renders.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/fluidsynth_library.h"
#include "platform/mci.h"
#include "platform/midi_file.h"
#include "platform/sequencer.h"
#include "support/recording_mci.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// A format-0 MIDI file: `notes` quarter notes at `bpm` on `program` (the piano unless
// told), nothing after the last note-off, so the music lasts notes * 60 / bpm seconds.
std::string makeMidi(int notes, int bpm, int program = 0) {
  std::string track;
  auto put = [&](std::initializer_list<int> bytes) {
    for (int b : bytes) track.push_back(static_cast<char>(b));
  };
  // Microseconds per quarter note for the tempo meta event: 60,000,000 / 120 = 500,000 at 120
  // beats per minute, written as three big-endian bytes.
  const int usPerQuarter = 60000000 / bpm;
  put({0x00, 0xFF, 0x51, 0x03, (usPerQuarter >> 16) & 0xFF, (usPerQuarter >> 8) & 0xFF, usPerQuarter & 0xFF});
  // Program change on channel 0 to the chosen instrument.
  put({0x00, 0xC0, program});
  for (int i = 0; i < notes; ++i) {
    // Keys step by four semitones and wrap within the octave: 60, 64, 68, 60, and so on.
    const int key = 60 + (i * 4) % 12;
    put({0x00, 0x90, key, 100});
    put({0x83, 0x60, 0x80, key, 0});  // delta 480 ticks: one quarter note
  }
  // End-of-track right after the last note-off, so the tune ends with its last note.
  put({0x00, 0xFF, 0x2F, 0x00});
  std::string file = "MThd";
  // Header body of six bytes: format 0, one track, and a division of 480 ticks per quarter. This
  // matches the delta 0x83 0x60, which as a variable-length number is 3 × 128 + 96 = 480.
  for (int b : {0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0}) file.push_back(static_cast<char>(b));
  file += "MTrk";
  const auto n = static_cast<std::uint32_t>(track.size());
  // Track length as four big-endian bytes.
  for (int shift : {24, 16, 8, 0}) file.push_back(static_cast<char>((n >> shift) & 0xFF));
  return file + track;
}

// Makes the parent folders and writes the bytes unchanged.
void writeFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// A scratch program folder with two tunes and a file that is no MIDI.
class MusicFolder : public ::testing::Test {
 protected:
  // Game Tune lies in a folder whose name has a blank and uses program 40, and Broken.mus holds
  // non-MIDI bytes. Tests can then cover paths with blanks, a second instrument and a refused
  // file.
  void SetUp() override {
    writeFile(root / "Data" / "Music" / "TYIntro.mus", makeMidi(8, 120));
    writeFile(root / "My Music" / "Game Tune.mus", makeMidi(4, 120, 40));
    writeFile(root / "Data" / "Music" / "Broken.mus", "RIFF....WAVEfmt ");
  }

  // Replaces every {dir} with the temp folder, so commands and expected sequencer calls can be
  // written once for any folder.
  std::string expand(std::string s) const {
    for (std::size_t at; (at = s.find("{dir}")) != std::string::npos;) s.replace(at, 5, root.string());
    return s;
  }

  support::TempFolder temp{"tp-mci"};
  fs::path root = temp.path();
};

struct Step {
  std::string command;
  long result;
};

struct StateCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> heard;  // the fake sequencer's calls
  // False makes the fake sequencer refuse every open.
  bool backendAccepts = true;
};

// Differs from the file on disk in case and separators; the expected sequencer calls show the
// interpreter resolving it to {dir}/Data/Music/TYIntro.mus.
const std::string kIntro = "{dir}\\DATA\\music\\tyintro.MUS";

// Rules the cases fix: a second open of an alias fails and keeps the first. Commands to an alias
// not open fail with kMciNotOpen, and close frees the alias. A missing or empty path, or a tune
// the sequencer refuses, leaves the alias free. Paths with blanks work bare or quoted. Keywords
// and aliases match in any case, even with extra blanks. Unknown commands and parameters, FROM
// other than 0 included, fail. No failing command reaches the sequencer except an open it refuses
// itself.
const std::vector<StateCase> kStateCases = {
    {"open play stop close",
     {{"OPEN " + kIntro + " TYPE SEQUENCER ALIAS INTRO", kMciOk},
      {"PLAY INTRO FROM 0", kMciOk},
      {"STOP INTRO", kMciOk},
      {"PLAY INTRO FROM 0", kMciOk},
      {"CLOSE INTRO", kMciOk}},
     {"open {dir}/Data/Music/TYIntro.mus", "play", "stop", "play", "close"}},
    {"second open of an alias fails and keeps the first",
     {{"OPEN " + kIntro + " TYPE SEQUENCER ALIAS INTRO", kMciOk},
      {"OPEN {dir}\\My Music\\Game Tune.mus TYPE SEQUENCER ALIAS INTRO", kMciAliasInUse},
      {"PLAY INTRO FROM 0", kMciOk}},
     {"open {dir}/Data/Music/TYIntro.mus", "play"}},
    {"commands to an alias that is not open fail",
     {{"PLAY INTRO FROM 0", kMciNotOpen},
      {"STOP INTRO", kMciNotOpen},
      {"CLOSE INTRO", kMciNotOpen},
      {"OPEN " + kIntro + " TYPE SEQUENCER ALIAS OTHER", kMciOk},
      {"STOP INTRO", kMciNotOpen}},
     {"open {dir}/Data/Music/TYIntro.mus"}},
    {"close frees the alias for the next tune",
     {{"OPEN " + kIntro + " TYPE SEQUENCER ALIAS INTRO", kMciOk},
      {"CLOSE INTRO", kMciOk},
      {"CLOSE INTRO", kMciNotOpen},
      {"OPEN {dir}\\my music\\GAME TUNE.mus TYPE SEQUENCER ALIAS INTRO", kMciOk},
      {"PLAY INTRO FROM 0", kMciOk}},
     {"open {dir}/Data/Music/TYIntro.mus", "close", "open {dir}/My Music/Game Tune.mus", "play"}},
    {"a missing or empty path fails and leaves the alias free",
     {{"OPEN  TYPE SEQUENCER ALIAS INTRO", kMciFileNotFound},
      {"OPEN {dir}\\Data\\Music\\TYGame.mus TYPE SEQUENCER ALIAS INTRO", kMciFileNotFound},
      {"PLAY INTRO FROM 0", kMciNotOpen},
      {"OPEN " + kIntro + " TYPE SEQUENCER ALIAS INTRO", kMciOk}},
     {"open {dir}/Data/Music/TYIntro.mus"}},
    {"a path with blanks, native or quoted",
     {{"OPEN {dir}/My Music/Game Tune.mus TYPE SEQUENCER ALIAS A", kMciOk},
      {"OPEN \"{dir}/My Music/Game Tune.mus\" type sequencer alias B", kMciOk}},
     {"open {dir}/My Music/Game Tune.mus", "open {dir}/My Music/Game Tune.mus"}},
    {"keywords and aliases without regard to case",
     {{"open " + kIntro + " type Sequencer alias intro", kMciOk},
      {"Play Intro from 0", kMciOk},
      {"stop intro", kMciOk},
      {"  close   INTRO  ", kMciOk}},
     {"open {dir}/Data/Music/TYIntro.mus", "play", "stop", "close"}},
    {"unknown commands and parameters fail without effect",
     {{"", kMciUnknownCommand},
      {"PAUSE INTRO", kMciUnknownCommand},
      {"OPEN " + kIntro + " TYPE WAVEAUDIO ALIAS INTRO", kMciBadParameter},
      {"OPEN " + kIntro + " TYPE SEQUENCER ALIAS", kMciBadParameter},
      {"OPEN " + kIntro + " TYPE SEQUENCER ALIAS INTRO", kMciOk},
      {"PLAY INTRO FROM 5", kMciBadParameter},
      {"PLAY", kMciBadParameter},
      {"STOP INTRO NOW", kMciBadParameter},
      {"CLOSE", kMciBadParameter}},
     {"open {dir}/Data/Music/TYIntro.mus"}},
    {"a file the sequencer refuses leaves the alias free",
     {{"OPEN " + kIntro + " TYPE SEQUENCER ALIAS INTRO", kMciCannotOpen}, {"PLAY INTRO FROM 0", kMciNotOpen}},
     {"open {dir}/Data/Music/TYIntro.mus"},
     false},
};

TEST_F(MusicFolder, InterpreterFollowsTheStateTable) {
  for (const auto& c : kStateCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> heard;
    const bool accepts = c.backendAccepts;
    // A fresh interpreter per case. Its backend factory builds a fake sequencer that logs into
    // heard and accepts or refuses opens as the case says.
    MciInterpreter mci([&] { return std::make_unique<FakeSequencerBackend>(heard, accepts); });
    for (const auto& step : c.steps)
      EXPECT_EQ(mci.sendString(expand(step.command)), step.result) << expand(step.command);
    std::vector<std::string> expected;
    for (const auto& h : c.heard) expected.push_back(expand(h));
    EXPECT_EQ(heard, expected);
  }
}

TEST_F(MusicFolder, ClosingTheInterpreterClosesOpenTunes) {
  std::vector<std::string> heard;
  {
    MciInterpreter mci([&] { return std::make_unique<FakeSequencerBackend>(heard); });
    ASSERT_EQ(mci.sendString(expand("OPEN " + kIntro + " TYPE SEQUENCER ALIAS INTRO")), kMciOk);
    // Alias lookup ignores case: the tune opened as INTRO is found as intro.
    EXPECT_TRUE(mci.isOpen("intro"));
  }
  // Destroying the interpreter at the end of the block closed the open tune.
  EXPECT_EQ(heard.back(), "close");
}

TEST_F(MusicFolder, ShortPathNameGivesTheNativePathOrNothing) {
  // Resolves the game-style path, in any case and with backslashes, to the native path of the
  // existing file; a missing file or an empty path gives the empty string.
  const std::string found = ShortPathName(expand(kIntro));
  EXPECT_EQ(found, (root / "Data" / "Music" / "TYIntro.mus").string());
  EXPECT_EQ(ShortPathName(expand("{dir}\\Data\\Music\\TYGame.mus")), "");
  EXPECT_EQ(ShortPathName(""), "");

  // The game's open command built from each.
  std::vector<std::string> heard;
  MciInterpreter mci([&] { return std::make_unique<FakeSequencerBackend>(heard); });
  // The empty result makes an OPEN with no path, which fails with kMciFileNotFound as in the state
  // table.
  EXPECT_EQ(
      mci.sendString("OPEN " + ShortPathName(expand("{dir}\\Data\\Music\\TYGame.mus")) + " TYPE SEQUENCER ALIAS INTRO"),
      kMciFileNotFound);
  EXPECT_EQ(mci.sendString("OPEN " + found + " TYPE SEQUENCER ALIAS INTRO"), kMciOk);
}

// Writes the low bytes of n, most significant first: be(480, 2) gives 0x01 0xE0.
std::string be(std::uint32_t n, int bytes) {
  std::string s;
  for (int k = bytes - 1; k >= 0; --k) s.push_back(char((n >> (8 * k)) & 0xFF));
  return s;
}
// A chunk: four-letter id, body length as four big-endian bytes, then the body.
std::string chunk(const std::string& id, const std::string& body) {
  return id + be(std::uint32_t(body.size()), 4) + body;
}
// The MThd chunk with its three two-byte fields in the order format, track count, division.
std::string header(int format, int tracks, int division) {
  return chunk("MThd", be(std::uint32_t(format), 2) + be(std::uint32_t(tracks), 2) + be(std::uint32_t(division), 2));
}
// Each int becomes one byte.
std::string bytes(std::initializer_list<int> b) {
  std::string s;
  for (int x : b) s.push_back(char(x));
  return s;
}

// Only a tune that holds together reaches the synthesizer; each damage below is refused.
TEST(MidiCheck, AcceptsOnlyStandardMidiFilesThatHoldTogether) {
  // A program change and a note-on, then a second note-on that omits its status byte (delta 0x60,
  // data 62 100) and so relies on running status, then a note-off after a 480-tick delta.
  const std::string notes = bytes({0, 0xC0, 5, 0, 0x90, 60, 100, 0x60, 62, 100, 0x83, 0x60, 0x80, 60, 0});
  const std::string end = bytes({0, 0xFF, 0x2F, 0});
  const std::string good = header(0, 1, 480) + chunk("MTrk", notes + end);
  const struct {
    const char* name;
    std::string data;
    bool ok;
  } cases[] = {
      {"a generated tune", makeMidi(8, 120), true},
      {"notes with running status", good, true},
      {"two tracks, a chunk of another kind between",
       header(1, 2, 96) + chunk("MTrk", end) + chunk("XTRA", "ab") + chunk("MTrk", notes), true},
      {"what follows the end of track is not read", header(0, 1, 480) + chunk("MTrk", end + "\xF2junk"), true},
      {"empty", "", false},
      {"header, no track", header(0, 1, 480), false},
      {"wrong magic", "RIFF" + good.substr(4), false},
      {"header length not 6", chunk("MThd", be(0, 2) + be(1, 2) + be(480, 2) + "xx") + chunk("MTrk", end), false},
      {"format 2", header(2, 1, 480) + chunk("MTrk", end), false},
      {"no tracks declared", header(0, 0, 480), false},
      {"fewer tracks than declared", header(1, 2, 480) + chunk("MTrk", end), false},
      {"time in frames", header(0, 1, 0xE728) + chunk("MTrk", end), false},
      {"track runs past the end", header(0, 1, 480) + "MTrk" + be(1000, 4) + end, false},
      {"running status with none before", header(0, 1, 480) + chunk("MTrk", bytes({0, 60, 100}) + end), false},
      {"running status after a meta event",
       header(0, 1, 480) + chunk("MTrk", bytes({0, 0x90, 60, 1, 0, 0xFF, 1, 0, 0, 60, 0}) + end), false},
      {"data byte of 0x80 or more", header(0, 1, 480) + chunk("MTrk", bytes({0, 0x90, 0x90, 1}) + end), false},
      {"an event cut by the track's end", header(0, 1, 480) + chunk("MTrk", bytes({0, 0x90, 60})), false},
      {"meta length past the track", header(0, 1, 480) + chunk("MTrk", bytes({0, 0xFF, 1, 0x7F, 'a'})), false},
      {"system exclusive past the track", header(0, 1, 480) + chunk("MTrk", bytes({0, 0xF0, 0x81, 0, 1})), false},
      {"a system message", header(0, 1, 480) + chunk("MTrk", bytes({0, 0xF2, 0, 0}) + end), false},
      {"a delta time of five bytes", header(0, 1, 480) + chunk("MTrk", bytes({0x81, 0x81, 0x81, 0x81, 1}) + end),
       false},
  };
  // Refused besides plain damage: format 2, a division in frames, running status with no status
  // before or after a meta event, a system message inside a track, and a delta longer than four
  // bytes. Bytes after end-of-track and chunks of unknown kinds are passed over.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isWellFormedMidi(c.data), c.ok);
  }
}

// More events than a tune may have: refused whatever their size.
TEST(MidiCheck, RefusesATuneOfTooManyEvents) {
  std::string many;
  // kMaxTuneEvents events of four bytes each. A track that ends exactly at its chunk end is
  // accepted without end-of-track, while adding end-of-track makes one event more than allowed and
  // the tune is refused.
  for (std::size_t i = 0; i < kMaxTuneEvents; ++i) many += bytes({0, 0xB0, 7, 100});
  EXPECT_TRUE(isWellFormedMidi(header(0, 1, 480) + chunk("MTrk", many)));
  EXPECT_FALSE(isWellFormedMidi(header(0, 1, 480) + chunk("MTrk", many + bytes({0, 0xFF, 0x2F, 0}))));
}

TEST(RecordingMciFake, RecordsAndAnswersAsConfigured) {
  // By default every command is recorded and answered with 0.
  RecordingMci zero;
  EXPECT_EQ(zero.sendString("PLAY INTRO FROM 0"), 0);
  EXPECT_EQ(zero.commands, std::vector<std::string>{"PLAY INTRO FROM 0"});

  // In StateTable mode the answers follow the interpreter's rules, with fileExists deciding which
  // paths are found: here only TYIntro.mus.
  RecordingMci state(RecordingMci::Answers::StateTable);
  state.fileExists = [](const std::string& p) { return p.ends_with("TYIntro.mus"); };
  const std::vector<std::string> sent = {"OPEN C:\\Game\\Data\\Music\\TYIntro.mus TYPE SEQUENCER ALIAS INTRO",
                                         "OPEN C:\\Game\\Data\\Music\\TYIntro.mus TYPE SEQUENCER ALIAS INTRO",
                                         "PLAY INTRO FROM 0",
                                         "STOP INTRO",
                                         "CLOSE INTRO",
                                         "OPEN C:\\Game\\Data\\Music\\TYGame.mus TYPE SEQUENCER ALIAS INTRO",
                                         "PLAY INTRO FROM 0"};
  for (const auto& c : sent) state.sendString(c);
  EXPECT_EQ(state.commands, sent);
  EXPECT_EQ(state.results,
            (std::vector<long>{kMciOk, kMciAliasInUse, kMciOk, kMciOk, kMciOk, kMciFileNotFound, kMciNotOpen}));
  // Only commands that reached the fake sequencer are logged. The refused second open, the open of
  // the missing TYGame.mus and the play to a closed alias are not.
  EXPECT_EQ(state.sequencerLog,
            (std::vector<std::string>{"open C:\\Game\\Data\\Music\\TYIntro.mus", "play", "stop", "close"}));
}

// What an engine tells the player about its silence, kept.
struct Told {
  // Shared, so the sink lambda and every copy of this Told, such as the one stored in a Setup,
  // append to and read the same list. The list also outlives the engine that calls the sink.
  std::shared_ptr<std::vector<std::string>> lines = std::make_shared<std::vector<std::string>>();
  std::function<void(const std::string&)> sink() const {
    return [lines = lines](const std::string& reason) { lines->push_back(reason); };
  }
};

// A driver finder that reports no audio output.
std::vector<std::string> noAudioOutput() { return {}; }

// A live engine on ALSA's null device, which plays into nothing without a sound card.
std::shared_ptr<FluidSynthEngine> nullDeviceEngine(const Told& told = {}) {
  return std::make_shared<FluidSynthEngine>(
      AudioOptions{.drivers = {"alsa"}, .settings = {{"audio.alsa.device", "null"}}, .musicOff = told.sink()});
}

// True only when a soundfont is found and the FluidSynth library loads.
bool canSynthesize() { return !findSoundFont().empty() && fluidSynth() != nullptr; }

// Each engine set-up: an open either works or fails as it should, and nothing reaches
// the terminal. The synth loads on a thread of its own, so an open that can only fail
// there succeeds, and the opens after the failure fail.
TEST_F(MusicFolder, LiveEngineOpensOrFailsQuietly) {
  // Plays means the engine becomes ready, and FailsAtOnce that the first open is refused.
  // FailsWhenLoaded means the open is accepted but the engine fails while loading. Either depends
  // on the machine and is not checked.
  enum Outcome { Plays, FailsAtOnce, FailsWhenLoaded, Either };
  struct Setup {
    const char* name;
    std::shared_ptr<FluidSynthEngine> engine;
    Outcome outcome;
    Told told;
    std::vector<std::string> expectTold;  // when it plays or fails at once
  };
  const std::string broken = expand("{dir}/Data/Music/Broken.mus");
  Told nullDevice, noDriver, noFont, noOutput;
  const std::vector<Setup> setups = {
      {"alsa null device",
       nullDeviceEngine(nullDevice),
       canSynthesize() ? Plays : Either,
       nullDevice,
       {"cannot read the tune " + broken}},
      {"default driver choice", defaultEngine(), Either, {}, {}},
      {"no usable driver",
       std::make_shared<FluidSynthEngine>(AudioOptions{.drivers = {"nosuch"}, .musicOff = noDriver.sink()}),
       canSynthesize() ? FailsWhenLoaded : Either,
       noDriver,
       {}},
      {"no soundfont",
       std::make_shared<FluidSynthEngine>(
           AudioOptions{.soundFont = "/nonexistent/none.sf2", .drivers = {"alsa"}, .musicOff = noFont.sink()}),
       FailsAtOnce,
       noFont,
       {"no soundfont in /nonexistent (install timgm6mb-soundfont)"}},
      {"no audio output",
       std::make_shared<FluidSynthEngine>(AudioOptions{.findDrivers = noAudioOutput, .musicOff = noOutput.sink()}),
       FailsAtOnce,
       noOutput,
       {}},
  };
  const std::string open = expand("OPEN " + kIntro + " TYPE SEQUENCER ALIAS INTRO");
  for (const auto& s : setups) {
    SCOPED_TRACE(s.name);
    // Both streams are captured so the test can show nothing was printed during open, play and
    // close.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    {
      MciInterpreter mci(fluidSequencerFactory(s.engine));
      const long opened = mci.sendString(open);
      // Ready only if the open was accepted and the engine settled within 20 seconds.
      const bool ready = opened == kMciOk && s.engine->waitUntilSettled(std::chrono::seconds(20));
      if (ready) {
        std::vector<long> results;
        // Play, stop, play, play: the repeated play does not start a second tune, so one tune is
        // running before close and none after.
        for (const char* c : {"PLAY INTRO FROM 0", "STOP INTRO", "PLAY INTRO FROM 0", "PLAY INTRO FROM 0"})
          results.push_back(mci.sendString(c));
        EXPECT_EQ(s.engine->tunesStarted(), 1);
        results.push_back(mci.sendString("CLOSE INTRO"));
        EXPECT_EQ(s.engine->tunesStarted(), 0);
        // Broken.mus is refused by a working engine; for the null device this open is what
        // produces its one told reason.
        results.push_back(mci.sendString(expand("OPEN {dir}\\Data\\Music\\Broken.mus TYPE SEQUENCER ALIAS INTRO")));
        EXPECT_EQ(results, (std::vector<long>{0, 0, 0, 0, 0, kMciCannotOpen}));
        EXPECT_FALSE(s.engine->driverName().empty());
      } else {
        EXPECT_EQ(s.engine->state(), FluidSynthEngine::State::Failed);
        mci.sendString("CLOSE INTRO");
        EXPECT_EQ(mci.sendString(open), kMciCannotOpen) << "an engine that failed stays silent";
      }
      switch (s.outcome) {
        case Plays:
          EXPECT_TRUE(ready);
          break;
        case FailsAtOnce:
          EXPECT_EQ(opened, kMciCannotOpen);
          break;
        case FailsWhenLoaded:
          EXPECT_EQ(opened, kMciOk);
          EXPECT_FALSE(ready);
          break;
        case Either:
          break;
      }
    }
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out + err, "");
    // What was told depends on the machine for Either, so it is checked only for the other
    // outcomes.
    if (s.outcome != Either) {
      EXPECT_EQ(*s.told.lines, s.expectTold);
    }
  }
}

// Without an audio output the game learns so from a few file look-ups: an open fails at
// once, and neither FluidSynth nor a soundfont is loaded. Run in a fresh process (a death
// test re-runs the test program for this test alone), where nothing else has loaded it.
TEST(NoAudioOutput, OpenFailsWithoutLoadingTheSynthesizer) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Each failed check sets its own bit of the exit code, so a nonzero exit names which one failed.
  // The inner block destroys the interpreter and engine before fluidSynthMapped is asked.
  EXPECT_EXIT(
      {
        int faults = 0;
        {
          support::TempFolder folder("tp-nodevice");
          const fs::path tune = fs::path(folder.path()) / "tune.mid";
          writeFile(tune, makeMidi(2, 120));
          auto engine = std::make_shared<FluidSynthEngine>(AudioOptions{.findDrivers = noAudioOutput});
          MciInterpreter mci(fluidSequencerFactory(engine));
          if (mci.sendString("OPEN " + tune.string() + " TYPE SEQUENCER ALIAS INTRO") != kMciCannotOpen) faults |= 1;
          if (mci.sendString("PLAY INTRO FROM 0") != kMciNotOpen) faults |= 2;
          if (engine->state() != FluidSynthEngine::State::Failed) faults |= 4;
        }
        if (fluidSynthMapped()) faults |= 8;
        std::exit(faults);
      },
      ::testing::ExitedWithCode(0), "");
}

// The program holds the engine until its first window is painted: commands sent before
// the synth is ready take effect when it is, with the effect they would have had at once.
TEST_F(MusicFolder, CommandsSentWhileTheSynthLoadsTakeEffectInOrder) {
  if (!canSynthesize()) GTEST_SKIP() << "no soundfont or no FluidSynth library";
  const std::string intro = "OPEN " + kIntro + " TYPE SEQUENCER ALIAS INTRO";
  const std::string game = "OPEN {dir}\\My Music\\Game Tune.mus TYPE SEQUENCER ALIAS INTRO";
  struct Case {
    const char* name;
    std::vector<std::string> commands;
    int playing;  // tunes started once the synth is ready
  };
  const Case cases[] = {
      {"open and play", {intro, "PLAY INTRO FROM 0"}, 1},
      {"open only", {intro}, 0},
      {"play, then stop", {intro, "PLAY INTRO FROM 0", "STOP INTRO"}, 0},
      {"play, then close", {intro, "PLAY INTRO FROM 0", "STOP INTRO", "CLOSE INTRO"}, 0},
      {"stop, then play again", {intro, "PLAY INTRO FROM 0", "STOP INTRO", "PLAY INTRO FROM 0"}, 1},
      {"the intro, then the game tune",
       {intro, "PLAY INTRO FROM 0", "STOP INTRO", "CLOSE INTRO", game, "PLAY INTRO FROM 0"},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto engine = nullDeviceEngine();
    // hold keeps the engine in Held while commands arrive. Every command is answered kMciOk at
    // once, and nothing starts until release.
    engine->hold();
    MciInterpreter mci(fluidSequencerFactory(engine));
    for (const auto& command : c.commands) EXPECT_EQ(mci.sendString(expand(command)), kMciOk) << command;
    EXPECT_EQ(engine->state(), FluidSynthEngine::State::Held);
    EXPECT_EQ(engine->tunesStarted(), 0);
    engine->release();
    ASSERT_TRUE(engine->waitUntilSettled(std::chrono::seconds(20)));
    // Only the net effect plays: stop then play again leaves one tune started, while play then
    // stop, or a close, leaves none.
    EXPECT_EQ(engine->tunesStarted(), c.playing);
  }
}

// A tune with instruments not yet loaded waits for them: the game tune after the intro.
TEST_F(MusicFolder, ALaterTuneWaitsForItsInstruments) {
  if (!canSynthesize()) GTEST_SKIP() << "no soundfont or no FluidSynth library";
  auto engine = nullDeviceEngine();
  MciInterpreter mci(fluidSequencerFactory(engine));
  ASSERT_EQ(mci.sendString(expand("OPEN " + kIntro + " TYPE SEQUENCER ALIAS INTRO")), kMciOk);
  ASSERT_TRUE(engine->waitUntilSettled(std::chrono::seconds(20)));
  for (const char* c : {"PLAY INTRO FROM 0", "STOP INTRO", "CLOSE INTRO"}) ASSERT_EQ(mci.sendString(c), kMciOk);
  // Program 40, not in the intro: it loads on the engine's thread.
  ASSERT_EQ(mci.sendString(expand("OPEN {dir}\\My Music\\Game Tune.mus TYPE SEQUENCER ALIAS INTRO")), kMciOk);
  // Answered at once while program 40 loads; the play takes effect once the engine settles.
  EXPECT_EQ(mci.sendString("PLAY INTRO FROM 0"), kMciOk);
  ASSERT_TRUE(engine->waitUntilSettled(std::chrono::seconds(20)));
  EXPECT_EQ(engine->tunesStarted(), 1);
}

// The audio outputs are found from sockets and device nodes, without connecting.
TEST(AudioOutputs, AreFoundFromServerSocketsAndDeviceNodes) {
  support::TempFolder temp("tp-outputs");
  const fs::path dir = temp.path();
  fs::create_directories(dir / "pulse");
  // Binds a Unix socket at p and closes it. The socket file stays on disk, which is enough for the
  // probe, since it does not connect.
  auto makeSocket = [](const fs::path& p) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", p.c_str());
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return bound;
  };
  // Saves a variable on construction and restores or unsets it on destruction, so the test leaves
  // the environment as it found it.
  struct SavedEnv {
    const char* name;
    std::optional<std::string> value;
    explicit SavedEnv(const char* n) : name(n) {
      if (const char* v = std::getenv(n)) value = v;
    }
    ~SavedEnv() { value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name); }
  } runtime("XDG_RUNTIME_DIR"), server("PULSE_SERVER");
  ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  ::unsetenv("PULSE_SERVER");
  auto has = [](const char* driver) {
    const auto d = audioDriversPresent();
    return std::find(d.begin(), d.end(), driver) != d.end();
  };
  // Whether the machine has a playback device: a /dev/snd node whose name starts with pcmC and
  // ends with p, as ALSA names playback devices.
  const bool soundCard = [] {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/dev/snd", ec)) {
      const std::string n = e.path().filename().string();
      if (n.starts_with("pcmC") && n.ends_with("p")) return true;
    }
    return false;
  }();

  EXPECT_FALSE(has("pulseaudio")) << "no server socket";
  std::ofstream(dir / "pulse" / "native") << "not a socket";
  EXPECT_FALSE(has("pulseaudio")) << "a plain file is no server";
  fs::remove(dir / "pulse" / "native");
  ASSERT_TRUE(makeSocket(dir / "pulse" / "native"));
  EXPECT_TRUE(has("pulseaudio"));
  EXPECT_EQ(audioDriversPresent().front(), "pulseaudio") << "the sound server comes first";
  fs::remove(dir / "pulse" / "native");
  ::setenv("PULSE_SERVER", "unix:/nonexistent/native", 1);
  // PULSE_SERVER counts even when it names a missing socket, since nothing is connected.
  EXPECT_TRUE(has("pulseaudio")) << "a server named by the environment";
  ::unsetenv("PULSE_SERVER");

  // With no sound server, ALSA is listed exactly when a playback node exists. Without such a node,
  // a PipeWire socket in the runtime folder also gets it listed.
  EXPECT_EQ(has("alsa"), soundCard);
  if (!soundCard) {
    ASSERT_TRUE(makeSocket(dir / "pipewire-0"));
    EXPECT_TRUE(has("alsa")) << "PipeWire, through its ALSA plugin";
  }
}

TEST_F(MusicFolder, OfflineRenderIsAudibleAndLastsTheTune) {
  if (findSoundFont().empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
  const std::string path = (root / "Data" / "Music" / "TYIntro.mus").string();  // 8 x 0.5 s
  const RenderResult r = renderMidiOffline(path);
  ASSERT_TRUE(r.ok) << r.error;
  // RMS above 0.005 counts as audible here.
  EXPECT_GT(r.rms, 0.005);
  // Eight quarter notes at 120 beats per minute last 4 seconds, so the last sound must come after
  // 4 s and end within 6 s.
  EXPECT_GT(r.lastSound, 4.0);
  EXPECT_LT(r.lastSound, 6.0);  // the last note's release, no more
  // The render's length covers the last sound.
  EXPECT_GE(r.seconds, r.lastSound);

  // A non-MIDI file and a missing soundfont both make the render fail.
  EXPECT_FALSE(renderMidiOffline((root / "Data" / "Music" / "Broken.mus").string()).ok);
  EXPECT_FALSE(renderMidiOffline(path, "/nonexistent/none.sf2").ok);
}

// The engine loads only the presets a tune selects: the tune sounds exactly as it does
// with the whole soundfont.
TEST(ShippedTunes, SoundTheSameFromTheirOwnPresetsAsFromTheWholeFont) {
  if (!canSynthesize()) GTEST_SKIP() << "no soundfont or no FluidSynth library";
  for (const char* tune : {"TYIntro.mus", "TYGame.mus"}) {
    SCOPED_TRACE(tune);
    const std::string path = std::string(TP_PROGRAM_DIR "/Data/Music/") + tune;
    // Tunes the build has not generated are skipped.
    if (!fs::exists(path)) GTEST_SKIP() << path << " not generated";
    // With true as the fourth argument the render uses the whole soundfont instead of the tune's
    // own presets. The two results must be exactly equal.
    const RenderResult cut = renderMidiOffline(path, {}, 40);
    const RenderResult whole = renderMidiOffline(path, {}, 40, true);
    ASSERT_TRUE(cut.ok && whole.ok) << cut.error << whole.error;
    EXPECT_GT(cut.rms, 0.005);
    EXPECT_DOUBLE_EQ(cut.rms, whole.rms);
    EXPECT_DOUBLE_EQ(cut.peak, whole.peak);
    EXPECT_DOUBLE_EQ(cut.lastSound, whole.lastSound);
  }
}

TEST(ShippedTunes, IntroTuneIsAudibleAndFitsItsRestartClock) {
  const std::string path = TP_PROGRAM_DIR "/Data/Music/TYIntro.mus";
  if (!fs::exists(path)) GTEST_SKIP() << path << " not generated";
  if (findSoundFont().empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
  // The intro must be audible, with its last sound between 60 and 135 seconds.
  const RenderResult r = renderMidiOffline(path, {}, 300);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_GT(r.rms, 0.005);
  EXPECT_GE(r.lastSound, 60.0);
  EXPECT_LE(r.lastSound, 135.0);
}

// A silent game says why, once, when the player could mend it: a sound device is there,
// but no soundfont, no synthesizer library or a tune that cannot be read. Without a device
// it stays quiet.
TEST(MusicOff, TheReasonIsToldOnceAndOnlyWithASoundDevice) {
  support::TempFolder temp("tp-music-off");
  const std::string dir = temp.path();
  // Missing soundfont files, two in sf2 and one in soundfonts; the told reason names each folder
  // once, in the order first met.
  const std::vector<std::string> nowhere = {dir + "/sf2/GM.sf2", dir + "/sf2/Other.sf2", dir + "/soundfonts/GM.sf2"};
  const std::string garbage = dir + "/garbage.sf2", tune = dir + "/tune.mid", noise = dir + "/noise.mus";
  writeFile(garbage, "not a soundfont at all");
  writeFile(tune, makeMidi(2, 120));
  writeFile(noise, "RIFF....WAVEfmt ");
  const auto device = [] { return std::vector<std::string>{"alsa"}; };
  const auto noLibrary = []() -> const FluidSynthLibrary* { return nullptr; };
  const std::string noFont = "no soundfont in " + dir + "/sf2, " + dir + "/soundfonts (install timgm6mb-soundfont)";
  struct Case {
    const char* name;
    AudioOptions options;
    std::vector<std::string> tunes;  // opened in turn
    std::vector<std::string> told;
    bool libraryTalks = false;  // FluidSynth's soundfont loaders print on a broken file
  };
  std::vector<Case> cases = {
      {"no soundfont where looked for", {.findDrivers = device, .soundFonts = nowhere}, {tune}, {noFont}},
      {"no synthesizer library",
       {.findDrivers = device, .soundFonts = {garbage}, .library = noLibrary},
       {tune},
       {"cannot open the synthesizer library libfluidsynth.so.3 (install libfluidsynth3)"}},
      {"a tune that is no MIDI file",
       {.findDrivers = device, .soundFonts = nowhere},
       {noise},
       {"cannot read the tune " + noise}},
      {"everything missing: told once",
       {.findDrivers = device, .soundFonts = nowhere},
       {noise, tune, noise, tune},
       {"cannot read the tune " + noise}},
      {"no sound device",
       {.findDrivers = noAudioOutput, .soundFonts = nowhere, .library = noLibrary},
       {noise, tune},
       {}},
  };
  // A broken soundfont can only be reported when the library loads, so that case is added only
  // then.
  if (fluidSynth())
    cases.push_back({"a soundfont that cannot be read",
                     {.drivers = {"alsa"}, .settings = {{"audio.alsa.device", "null"}}, .soundFonts = {garbage}},
                     {tune},
                     {"cannot read the soundfont " + garbage},
                     true});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Told told;
    c.options.musicOff = told.sink();
    testing::internal::CaptureStderr();
    {
      auto engine = std::make_shared<FluidSynthEngine>(c.options);
      // The second argument returns each path as given, since the tunes here are already native
      // paths.
      MciInterpreter mci(fluidSequencerFactory(engine), [](std::string_view p) { return std::string(p); });
      // Each tune is opened, played, left to settle and closed, so every failure has its chance to
      // be told.
      for (const std::string& t : c.tunes) {
        mci.sendString("OPEN " + t + " TYPE SEQUENCER ALIAS INTRO");
        mci.sendString("PLAY INTRO FROM 0");
        engine->waitUntilSettled(std::chrono::seconds(20));
        mci.sendString("CLOSE INTRO");
      }
    }
    const std::string err = testing::internal::GetCapturedStderr();
    if (!c.libraryTalks) {
      EXPECT_EQ(err, "");
    }
    // At most one reason per case, even when four opens fail, and none without a sound device.
    EXPECT_EQ(*told.lines, c.told);
  }

  // The program's own way of telling: one line on standard error.
  testing::internal::CaptureStderr();
  ReportMusicOff(noFont);
  // One line on standard error, with the program's prefix before the reason.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "tessaly-puzzle: music is off: " + noFont + "\n");
}

}  // namespace
