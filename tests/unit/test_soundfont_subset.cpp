// The presets a tune selects, and soundfonts cut down to them: the tables of the cut
// hold together, its sample data is the original's, and damaged files are refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/sequencer.h"
#include "platform/soundfont_subset.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using platform::PresetId;
using platform::SoundFontSubset;

namespace {

std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

std::string be32(std::uint32_t v) {
  return bytes({int(v >> 24), int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255)});
}

// A MIDI file of one track with these events (each led by its delta time); the track's
// stated length may be given to lie.
std::string midi(const std::string& events, std::int64_t statedLength = -1) {
  const auto length = statedLength < 0 ? std::uint32_t(events.size()) : std::uint32_t(statedLength);
  return "MThd" + be32(6) + bytes({0, 0, 0, 1, 0x01, 0xE0}) + "MTrk" + be32(length) + events;
}

std::set<PresetId> withDefaults(std::set<PresetId> s) {
  s.insert({0, 0});
  s.insert({128, 0});
  return s;
}

TEST(PresetsSelectedBy, ProgramChangesBanksDrumsAndDefaults) {
  struct Case {
    const char* name;
    std::string file;
    std::set<PresetId> presets;  // besides the defaults (0, 0) and (128, 0)
  };
  const Case cases[] = {
      {"not a MIDI file", "RIFF....", {}},
      {"a program change", midi(bytes({0, 0xC0, 5})), {{0, 5}}},
      {"a bank, and its fallback to bank 0", midi(bytes({0, 0xB1, 0, 8, 0, 0xC1, 10})), {{8, 10}, {0, 10}}},
      {"the percussion channel", midi(bytes({0, 0xB9, 0, 8, 0, 0xC9, 25})), {{128, 25}}},
      {"running status", midi(bytes({0, 0xC2, 7, 0, 9})), {{0, 7}, {0, 9}}},
      {"meta and system exclusive data are skipped",
       midi(bytes({0, 0xFF, 0x03, 2, 0xC0, 33, 0, 0xF0, 3, 0xC0, 34, 0xF7, 0, 0xC0, 35})),
       {{0, 35}}},
      {"notes and other messages",
       midi(bytes({0, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0, 0xE0, 0, 64, 0, 0xD0, 5, 0, 0xC0, 6})),
       {{0, 6}}},
      {"a track that claims more than there is", midi(bytes({0, 0xC0, 11}), 1000), {{0, 11}}},
      {"a track cut inside an event", midi(bytes({0, 0xC0, 12, 0, 0xB0, 0})), {{0, 12}}},
      {"data with no status", midi(bytes({0, 0x40, 0, 0xC0, 13})), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::presetsSelectedBy(c.file), withDefaults(c.presets));
  }
}

// A damaged tune is read as far as it goes: never a read outside it, never a hang.
TEST(PresetsSelectedBy, DamagedTunesAreReadSafely) {
  std::ifstream in(TP_PROGRAM_DIR "/Data/Music/TYGame.mus", std::ios::binary);
  const std::string tune((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (tune.empty()) GTEST_SKIP() << "the tunes are not generated";
  const auto presets = platform::presetsSelectedBy(tune);
  EXPECT_GT(presets.size(), 2u) << "the game tune selects instruments of its own";
  std::mt19937 random(15);
  for (int round = 0; round < 500; ++round) {
    std::string damaged = tune.substr(0, random() % (tune.size() + 1));
    for (int k = 0; k < 4 && !damaged.empty(); ++k) damaged[random() % damaged.size()] = static_cast<char>(random());
    EXPECT_TRUE(platform::presetsSelectedBy(damaged).count({0, 0}));
  }
}

// ---- SoundFont files --------------------------------------------------------------------

std::string le16(int v) { return bytes({v & 255, (v >> 8) & 255}); }
std::string le32(std::uint32_t v) { return le16(int(v & 0xFFFF)) + le16(int(v >> 16)); }
std::string chunk(const std::string& id, const std::string& body) {
  return id + le32(std::uint32_t(body.size())) + body;
}
std::string name20(const std::string& n) { return n + std::string(20 - n.size(), '\0'); }

// A small SoundFont: `presets` presets (bank 0, programs 0, 1, ...), each with one zone
// on an instrument of its own, each with one zone on a sample of its own.
std::string tinySoundFont(int presets) {
  const int kFrames = 64;
  std::string smpl;
  for (int i = 0; i < presets * (kFrames + 46); ++i) smpl += le16((i * 997) % 20000 - 10000);
  std::string phdr, pbag, pgen, inst, ibag, igen, shdr;
  for (int p = 0; p < presets; ++p) {
    phdr += name20("preset") + le16(p) + le16(0) + le16(p) + le32(0) + le32(0) + le32(0);
    pbag += le16(p) + le16(0);
    pgen += le16(41) + le16(p);
    inst += name20("instrument") + le16(p);
    ibag += le16(2 * p) + le16(0);
    igen += le16(17) + le16(500) + le16(53) + le16(p);  // a pan, then the sample
    const std::uint32_t start = std::uint32_t(p * (kFrames + 46));
    shdr += name20("sample") + le32(start) + le32(start + kFrames) + le32(start + 8) + le32(start + 56) + le32(32000) +
            bytes({60, 0}) + le16(0) + le16(1);
  }
  phdr += name20("EOP") + le16(0) + le16(0) + le16(presets) + le32(0) + le32(0) + le32(0);
  pbag += le16(presets) + le16(0);
  pgen += le32(0);
  inst += name20("EOI") + le16(presets);
  ibag += le16(2 * presets) + le16(0);
  igen += le32(0);
  shdr += name20("EOS") + std::string(26, '\0');
  const std::string pdta = "pdta" + chunk("phdr", phdr) + chunk("pbag", pbag) + chunk("pmod", std::string(10, '\0')) +
                           chunk("pgen", pgen) + chunk("inst", inst) + chunk("ibag", ibag) +
                           chunk("imod", std::string(10, '\0')) + chunk("igen", igen) + chunk("shdr", shdr);
  const std::string body = "sfbk" + chunk("LIST", "INFO" + chunk("ifil", le16(2) + le16(1))) +
                           chunk("LIST", "sdta" + chunk("smpl", smpl)) + chunk("LIST", pdta);
  return chunk("RIFF", body);
}

class SoundFontFiles : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& content) {
    const fs::path p = dir / name;
    std::ofstream(p, std::ios::binary) << content;
    return p.string();
  }

  // The whole cut file, as FluidSynth would read it.
  static std::string contents(const SoundFontSubset& s) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> original(std::fopen(s.originalPath().c_str(), "rb"), &std::fclose);
    std::string out(s.size(), '\0');
    EXPECT_TRUE(s.read(0, out.data(), out.size(), original.get()));
    return out;
  }

  support::TempFolder temp{"tp-sf2"};
  fs::path dir = temp.path();
};

TEST_F(SoundFontFiles, ACutKeepsThePresetsAskedForAndTheWholeSampleData) {
  const std::string original = tinySoundFont(5);
  const std::string path = write("five.sf2", original);
  auto cut = SoundFontSubset::make(path, {{0, 1}, {0, 3}, {7, 7}});
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->presetCount(), 2) << "a preset the font lacks is left out";
  const std::string file = contents(*cut);
  EXPECT_EQ(file.substr(0, 4), "RIFF");
  EXPECT_EQ(file.substr(4, 4), le32(std::uint32_t(file.size() - 8)));
  // The three lists: INFO, the sample data, the tables.
  const auto sdta = original.find("LIST", original.find("LIST") + 4);
  const std::string sampleData = original.substr(sdta, original.find("LIST", sdta + 4) - sdta);
  EXPECT_NE(file.find(sampleData), std::string::npos) << "the sample data is the original's";
  EXPECT_LT(file.size(), original.size());

  // FluidSynth plays a tune from the cut just as from the whole font.
  const std::string tune =
      write("tune.mid", midi(bytes({0, 0xC0, 3, 0, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0, 0, 0xFF, 0x2F, 0})));
  const auto fromCut = platform::renderMidiOffline(tune, path, 5);
  const auto fromWhole = platform::renderMidiOffline(tune, path, 5, true);
  if (fromWhole.ok) {
    ASSERT_TRUE(fromCut.ok) << fromCut.error;
    EXPECT_GT(fromCut.rms, 1e-4);
    EXPECT_DOUBLE_EQ(fromCut.rms, fromWhole.rms);
  }

  // The cut is itself a font our reader takes, holding just those presets.
  const std::string again = write("cut.sf2", file);
  auto cutOfCut = SoundFontSubset::make(again, {{0, 1}, {0, 3}});
  ASSERT_NE(cutOfCut, nullptr);
  EXPECT_EQ(cutOfCut->presetCount(), 2);
  EXPECT_EQ(contents(*cutOfCut).size(), file.size()) << "nothing more to cut";
  EXPECT_EQ(SoundFontSubset::make(again, {{0, 0}}), nullptr) << "preset 0 was cut away";

  // Reads past the end fail; reads across the pieces match the whole.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> handle(std::fopen(path.c_str(), "rb"), &std::fclose);
  std::string part(40, '\0');
  EXPECT_FALSE(cut->read(cut->size() - 10, part.data(), 40, handle.get()));
  const std::uint64_t across = file.find(sampleData) + sampleData.size() - 20;  // from the samples into the tables
  ASSERT_TRUE(cut->read(across, part.data(), 40, handle.get()));
  EXPECT_EQ(part, file.substr(across, 40));
}

TEST_F(SoundFontFiles, DamagedOrForeignFilesAreRefused) {
  const std::string good = tinySoundFont(3);
  EXPECT_EQ(SoundFontSubset::make((dir / "missing.sf2").string(), {{0, 0}}), nullptr);
  EXPECT_EQ(SoundFontSubset::make(write("empty.sf2", ""), {{0, 0}}), nullptr);
  EXPECT_EQ(SoundFontSubset::make(write("wave.sf2", "RIFF\x04\0\0\0WAVE"), {{0, 0}}), nullptr);
  EXPECT_NE(SoundFontSubset::make(write("good.sf2", good), {{0, 0}}), nullptr);

  // Every cut-off length, and random bytes changed anywhere: refused or cut, never a crash
  // and never a read outside what was read.
  for (std::size_t length = 0; length < good.size(); length += 7) {
    auto cut = SoundFontSubset::make(write("short.sf2", good.substr(0, length)), {{0, 0}});
    if (cut) contents(*cut);
  }
  std::mt19937 random(15);
  for (int round = 0; round < 400; ++round) {
    std::string damaged = good;
    for (int k = 0; k < 3; ++k) damaged[random() % damaged.size()] = static_cast<char>(random());
    auto cut = SoundFontSubset::make(write("damaged.sf2", damaged), {{0, 0}, {0, 1}, {0, 2}});
    if (cut) contents(*cut);
  }
}

TEST_F(SoundFontFiles, TheGeneralMidiFontIsCutToATune) {
  const std::string font = platform::findSoundFont();
  if (font.empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
  auto cut = SoundFontSubset::make(font, {{0, 0}, {128, 0}, {0, 48}});
  ASSERT_NE(cut, nullptr) << font;
  EXPECT_EQ(cut->presetCount(), 3);
  const std::string file = contents(*cut);
  const auto pdta = file.rfind("pdta");
  ASSERT_NE(pdta, std::string::npos);
  EXPECT_LT(file.size() - pdta, 64u * 1024) << "a few presets' tables";
  EXPECT_LT(file.size(), fs::file_size(font));
}

}  // namespace
