// The music command interpreter: its open/play/stop/close rules against a fake sequencer,
// the FluidSynth backend on a device that plays into nothing, and offline renders.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/mci.h"
#include "platform/sequencer.h"
#include "support/recording_mci.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// A format-0 MIDI file: `notes` quarter notes at `bpm` on the piano, nothing after the
// last note-off, so the music lasts notes * 60 / bpm seconds.
std::string makeMidi(int notes, int bpm) {
  std::string track;
  auto put = [&](std::initializer_list<int> bytes) {
    for (int b : bytes) track.push_back(static_cast<char>(b));
  };
  const int usPerQuarter = 60000000 / bpm;
  put({0x00, 0xFF, 0x51, 0x03, (usPerQuarter >> 16) & 0xFF, (usPerQuarter >> 8) & 0xFF, usPerQuarter & 0xFF});
  put({0x00, 0xC0, 0x00});
  for (int i = 0; i < notes; ++i) {
    const int key = 60 + (i * 4) % 12;
    put({0x00, 0x90, key, 100});
    put({0x83, 0x60, 0x80, key, 0});  // delta 480 ticks: one quarter note
  }
  put({0x00, 0xFF, 0x2F, 0x00});
  std::string file = "MThd";
  for (int b : {0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0}) file.push_back(static_cast<char>(b));
  file += "MTrk";
  const auto n = static_cast<std::uint32_t>(track.size());
  for (int shift : {24, 16, 8, 0}) file.push_back(static_cast<char>((n >> shift) & 0xFF));
  return file + track;
}

void writeFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// A scratch program folder with two tunes and a file that is no MIDI.
class MusicFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(root / "Data" / "Music" / "TYIntro.mus", makeMidi(8, 120));
    writeFile(root / "My Music" / "Game Tune.mus", makeMidi(4, 120));
    writeFile(root / "Data" / "Music" / "Broken.mus", "RIFF....WAVEfmt ");
  }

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
  bool backendAccepts = true;
};

const std::string kIntro = "{dir}\\DATA\\music\\tyintro.MUS";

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
    EXPECT_TRUE(mci.isOpen("intro"));
  }
  EXPECT_EQ(heard.back(), "close");
}

TEST_F(MusicFolder, ShortPathNameGivesTheNativePathOrNothing) {
  const std::string found = ShortPathName(expand(kIntro));
  EXPECT_EQ(found, (root / "Data" / "Music" / "TYIntro.mus").string());
  EXPECT_EQ(ShortPathName(expand("{dir}\\Data\\Music\\TYGame.mus")), "");
  EXPECT_EQ(ShortPathName(""), "");

  // The game's open command built from each.
  std::vector<std::string> heard;
  MciInterpreter mci([&] { return std::make_unique<FakeSequencerBackend>(heard); });
  EXPECT_EQ(
      mci.sendString("OPEN " + ShortPathName(expand("{dir}\\Data\\Music\\TYGame.mus")) + " TYPE SEQUENCER ALIAS INTRO"),
      kMciFileNotFound);
  EXPECT_EQ(mci.sendString("OPEN " + found + " TYPE SEQUENCER ALIAS INTRO"), kMciOk);
}

TEST(MidiCheck, AcceptsOnlyStandardMidiFiles) {
  const std::string good = makeMidi(1, 120);
  EXPECT_TRUE(looksLikeMidi(good));
  EXPECT_FALSE(looksLikeMidi(""));
  EXPECT_FALSE(looksLikeMidi(good.substr(0, 14)));       // header, no track
  EXPECT_FALSE(looksLikeMidi("RIFF" + good.substr(4)));  // wrong magic
  std::string badLength = good;
  badLength[7] = 0x7F;  // header runs past the end
  EXPECT_FALSE(looksLikeMidi(badLength));
}

TEST(RecordingMciFake, RecordsAndAnswersAsConfigured) {
  RecordingMci zero;
  EXPECT_EQ(zero.sendString("PLAY INTRO FROM 0"), 0);
  EXPECT_EQ(zero.commands, std::vector<std::string>{"PLAY INTRO FROM 0"});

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
  EXPECT_EQ(state.sequencerLog,
            (std::vector<std::string>{"open C:\\Game\\Data\\Music\\TYIntro.mus", "play", "stop", "close"}));
}

// The live backend on ALSA's null device (plays into nothing), and with the engine's own
// driver choice: an open either works or fails cleanly, and nothing reaches the terminal.
TEST_F(MusicFolder, LiveBackendOpensOrFailsQuietly) {
  struct Setup {
    const char* name;
    std::shared_ptr<FluidSynthEngine> engine;
  };
  const std::vector<Setup> setups = {
      {"alsa null device",
       std::make_shared<FluidSynthEngine>(AudioOptions{{}, {"alsa"}, {{"audio.alsa.device", "null"}}})},
      {"default driver choice", defaultEngine()},
      {"no usable driver", std::make_shared<FluidSynthEngine>(AudioOptions{{}, {"nosuch"}, {}})},
      {"no soundfont", std::make_shared<FluidSynthEngine>(AudioOptions{"/nonexistent/none.sf2", {}, {}})},
  };
  for (const auto& s : setups) {
    SCOPED_TRACE(s.name);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    std::vector<long> results;
    {
      MciInterpreter mci(fluidSequencerFactory(s.engine));
      const long opened = mci.sendString(expand("OPEN " + kIntro + " TYPE SEQUENCER ALIAS INTRO"));
      if (opened == kMciOk) {
        for (const char* c :
             {"PLAY INTRO FROM 0", "STOP INTRO", "PLAY INTRO FROM 0", "PLAY INTRO FROM 0", "CLOSE INTRO"})
          results.push_back(mci.sendString(c));
        results.push_back(mci.sendString(expand("OPEN {dir}\\Data\\Music\\Broken.mus TYPE SEQUENCER ALIAS INTRO")));
        EXPECT_FALSE(s.engine->driverName().empty());
      } else {
        EXPECT_EQ(opened, kMciCannotOpen);
        EXPECT_EQ(mci.sendString("PLAY INTRO FROM 0"), kMciNotOpen);
      }
      if (std::string(s.name).starts_with("no ")) {
        EXPECT_EQ(opened, kMciCannotOpen);
      }
    }
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out + err, "");
    if (!results.empty()) {
      EXPECT_EQ(results, (std::vector<long>{0, 0, 0, 0, 0, kMciCannotOpen}));
    }
  }
}

TEST_F(MusicFolder, OfflineRenderIsAudibleAndLastsTheTune) {
  if (findSoundFont().empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
  const std::string path = (root / "Data" / "Music" / "TYIntro.mus").string();  // 8 x 0.5 s
  const RenderResult r = renderMidiOffline(path);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_GT(r.rms, 0.005);
  EXPECT_GT(r.lastSound, 4.0);
  EXPECT_LT(r.lastSound, 6.0);  // the last note's release, no more
  EXPECT_GE(r.seconds, r.lastSound);

  EXPECT_FALSE(renderMidiOffline((root / "Data" / "Music" / "Broken.mus").string()).ok);
  EXPECT_FALSE(renderMidiOffline(path, "/nonexistent/none.sf2").ok);
}

TEST(ShippedTunes, IntroTuneIsAudibleAndFitsItsRestartClock) {
  const std::string path = TP_PROGRAM_DIR "/Data/Music/TYIntro.mus";
  if (!fs::exists(path)) GTEST_SKIP() << path << " not generated";
  if (findSoundFont().empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
  const RenderResult r = renderMidiOffline(path, {}, 300);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_GT(r.rms, 0.005);
  EXPECT_GE(r.lastSound, 60.0);
  EXPECT_LE(r.lastSound, 135.0);
}

}  // namespace
