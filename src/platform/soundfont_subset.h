#pragma once
// A SoundFont 2 file cut down to the presets some tunes select. FluidSynth builds about
// 2 KB of structures for every zone of every preset it loads, 5 MB for a General MIDI set,
// although background music uses a handful of instruments: this keeps the file's INFO
// and sample data as they are and rewrites only its preset, instrument and sample tables.
// The result is described, not copied: small pieces in memory and one range of the
// original file (the sample data), read through FluidSynth's file callbacks.
#include <compare>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {

struct PresetId {
  int bank = 0;  // 128: percussion
  int program = 0;
  auto operator<=>(const PresetId&) const = default;
};

// The presets a Standard MIDI File may select: each program change with the bank then
// selected (bank 128 on the percussion channel 10), the presets every channel starts
// with, and the ones FluidSynth falls back to when a soundfont lacks a preset.
std::set<PresetId> presetsSelectedBy(const std::string& smf);

class SoundFontSubset {
 public:
  // The subset of the soundfont at `path` holding `presets` (those it has) and the
  // instruments and samples they use; null when the file is no SoundFont 2 file whose
  // tables hold together, or it has none of the presets.
  static std::shared_ptr<const SoundFontSubset> make(const std::string& path, const std::set<PresetId>& presets);

  const std::string& originalPath() const { return path_; }
  std::uint64_t size() const { return size_; }
  int presetCount() const { return presets_; }
  // Copies `n` bytes at `offset` of the subset file into `out`; `original` is the
  // original file, open for reading. False past the end or when a read fails.
  bool read(std::uint64_t offset, void* out, std::size_t n, std::FILE* original) const;

 private:
  struct Piece {
    std::uint64_t at = 0;  // where it starts in the subset file
    std::uint64_t length = 0;
    std::string bytes;         // in memory, or
    std::uint64_t source = 0;  // else: this offset of the original file
    bool inMemory = true;
  };
  std::string path_;
  std::vector<Piece> pieces_;
  std::uint64_t size_ = 0;
  int presets_ = 0;
};

}  // namespace platform
