// The two tunes, written as Standard MIDI Files (format 1) by a small writer of our own.
// Each is a chord progression with bass, harmony, light drums on channel 10 and a melody
// built from seeded motifs, so the files are the same at every build.
#include <QByteArray>
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "common.h"

namespace assetgen {
namespace {

constexpr int kPpq = 480;  // ticks per quarter note
constexpr int kBar = 4 * kPpq;

struct Event {
  int tick;
  int order;  // at equal ticks: meta first, then note-offs, then everything else
  std::vector<uint8_t> bytes;
};

class Track {
 public:
  void meta(int tick, uint8_t type, const std::string& data) {
    std::vector<uint8_t> b{0xFF, type};
    vlq(b, uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    events_.push_back({tick, 0, b});
  }
  void tempo(int tick, int bpm) {
    const uint32_t us = 60000000u / uint32_t(bpm);
    events_.push_back({tick, 0, {0xFF, 0x51, 0x03, uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)}});
  }
  void program(int tick, int ch, int prog) { events_.push_back({tick, 2, {uint8_t(0xC0 | ch), uint8_t(prog)}}); }
  void control(int tick, int ch, int cc, int v) {
    events_.push_back({tick, 2, {uint8_t(0xB0 | ch), uint8_t(cc), uint8_t(v)}});
  }
  void note(int tick, int len, int ch, int key, int vel) {
    events_.push_back({tick, 3, {uint8_t(0x90 | ch), uint8_t(key), uint8_t(vel)}});
    events_.push_back({tick + len, 1, {uint8_t(0x80 | ch), uint8_t(key), 0}});
  }
  QByteArray chunk(int endTick) {
    std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) {
      return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<uint8_t> data;
    int last = 0;
    for (const Event& e : events_) {
      vlq(data, uint32_t(e.tick - last));
      data.insert(data.end(), e.bytes.begin(), e.bytes.end());
      last = e.tick;
    }
    vlq(data, uint32_t(std::max(0, endTick - last)));
    data.insert(data.end(), {0xFF, 0x2F, 0x00});
    QByteArray out("MTrk");
    be32(out, uint32_t(data.size()));
    out.append(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
    return out;
  }
  static void be32(QByteArray& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.append(char((v >> s) & 0xFF));
  }

 private:
  static void vlq(std::vector<uint8_t>& b, uint32_t v) {
    uint8_t tmp[5];
    int n = 0;
    do {
      tmp[n++] = uint8_t(v & 0x7F);
      v >>= 7;
    } while (v);
    while (n--) b.push_back(uint8_t(tmp[n] | (n ? 0x80 : 0)));
  }
  std::vector<Event> events_;
};

QByteArray smf(std::vector<Track>& tracks, int endTick) {
  QByteArray out("MThd");
  Track::be32(out, 6);
  out.append(char(0)).append(char(1));  // format 1
  out.append(char(0)).append(char(tracks.size()));
  out.append(char(kPpq >> 8)).append(char(kPpq & 0xFF));
  for (Track& t : tracks) out.append(t.chunk(endTick));
  return out;
}

// A chord: root as a MIDI key in the bass octave and its quality.
struct Chord {
  int root;
  bool minor;
  std::array<int, 3> tones() const { return {root, root + (minor ? 3 : 4), root + 7}; }
};

constexpr int C = 36, D = 38, E = 40, F = 41, G = 43, A = 45;
const int kMajorScale[7] = {0, 2, 4, 5, 7, 9, 11};

bool inScale(int key) {
  return std::find(std::begin(kMajorScale), std::end(kMajorScale), ((key % 12) + 12) % 12) != std::end(kMajorScale);
}

// Melody of one section: per bar a rhythm (note lengths in eighths) and pitches that land on
// chord tones at the bar's start and its middle and move by steps in between.
struct Note {
  int start, len, key;
};

std::vector<Note> composeMelody(const std::vector<Chord>& chords, Rng& rng, int low, int high) {
  static const std::vector<std::vector<int>> rhythms = {{2, 2, 2, 2},    {3, 1, 2, 2}, {2, 1, 1, 4}, {4, 2, 2},
                                                        {1, 1, 2, 2, 2}, {3, 1, 4},    {2, 2, 4},    {6, 2}};
  std::vector<Note> out;
  int prev = (low + high) / 2;
  for (size_t bar = 0; bar < chords.size(); ++bar) {
    const bool cadence = bar % 4 == 3;
    const std::vector<int>& rh = cadence ? rhythms[size_t(5 + rng.below(3))] : rhythms[size_t(rng.below(5))];
    int pos = 0;
    for (size_t i = 0; i < rh.size(); ++i) {
      int key;
      const bool strong = pos == 0 || pos == 4;
      if (strong || i + 1 == rh.size()) {
        // the chord tone nearest the previous note, in the melody's octave
        int best = prev, bestDist = 99;
        for (int t : chords[bar].tones())
          for (int k = t; k <= high; k += 12)
            if (k >= low && std::abs(k - prev) + rng.below(3) < bestDist) {
              best = k;
              bestDist = std::abs(k - prev);
            }
        key = best;
      } else {
        int step = rng.below(5) - 2;
        if (step == 0) step = 1;
        key = prev;
        for (int s = 0; s < std::abs(step); ++s) {
          key += step > 0 ? 1 : -1;
          while (!inScale(key)) key += step > 0 ? 1 : -1;
        }
        if (key < low || key > high) key = prev - (key - prev);
      }
      out.push_back({int(bar) * kBar + pos * kPpq / 2, rh[i] * kPpq / 2, key});
      prev = key;
      pos += rh[i];
    }
  }
  return out;
}

struct TuneSpec {
  const char* name;
  int bpm;
  int melodyProgram, altMelodyProgram, harmonyProgram, bassProgram;
  bool arpeggio;  // harmony as broken chords rather than held pads
  std::vector<Chord> sectionA, sectionB;
  std::vector<char> form;  // 'I' intro bars, 'A', 'B' sections, 'E' ending (four bars)
  uint64_t seed;
};

QByteArray compose(const TuneSpec& s) {
  Rng rng(s.seed);
  const std::vector<Note> melA = composeMelody(s.sectionA, rng, 67, 84);
  const std::vector<Note> melB = composeMelody(s.sectionB, rng, 69, 86);
  std::vector<Track> tracks(5);
  Track &meta = tracks[0], &mel = tracks[1], &harm = tracks[2], &bass = tracks[3], &drums = tracks[4];
  meta.meta(0, 0x03, s.name);
  meta.meta(0, 0x58, std::string("\x04\x02\x18\x08", 4));  // 4/4
  meta.tempo(0, s.bpm);
  mel.meta(0, 0x03, "Melody");
  harm.meta(0, 0x03, "Harmony");
  bass.meta(0, 0x03, "Bass");
  drums.meta(0, 0x03, "Drums");
  mel.program(0, 0, s.melodyProgram);
  harm.program(0, 1, s.harmonyProgram);
  bass.program(0, 2, s.bassProgram);
  mel.control(0, 0, 7, 100);
  harm.control(0, 1, 7, 72);
  bass.control(0, 2, 7, 92);
  drums.control(0, 9, 7, 70);
  harm.control(0, 1, 10, 44);
  mel.control(0, 0, 10, 78);

  int bar = 0, sectionCount = 0;
  auto playChord = [&](int b, const Chord& c, bool withDrums, bool fill) {
    const int t0 = b * kBar;
    const auto tones = c.tones();
    if (s.arpeggio) {
      const int pattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
      for (int i = 0; i < 8; ++i)
        harm.note(t0 + i * kPpq / 2, kPpq / 2, 1, tones[size_t(pattern[i])] + 24 + (i == 5 ? 12 : 0),
                  60 + (i % 2 ? 0 : 10));
    } else {
      for (int t : tones) harm.note(t0, kBar - 20, 1, t + 24, 58);
      harm.note(t0, kBar - 20, 1, tones[0] + 36, 50);
    }
    bass.note(t0, kPpq * 3 / 2, 2, c.root, 96);
    bass.note(t0 + kPpq * 3 / 2, kPpq / 2, 2, c.root + 12, 70);
    bass.note(t0 + kPpq * 2, kPpq * 3 / 2, 2, c.root + 7, 88);
    bass.note(t0 + kPpq * 7 / 2, kPpq / 2, 2, c.root + (c.minor ? 3 : 4), 72);
    if (!withDrums) return;
    for (int i = 0; i < 8; ++i) drums.note(t0 + i * kPpq / 2, kPpq / 4, 9, 42, i % 2 ? 38 : 56);  // closed hi-hat
    drums.note(t0, kPpq / 2, 9, 36, 90);
    drums.note(t0 + 2 * kPpq, kPpq / 2, 9, 36, 80);
    drums.note(t0 + kPpq, kPpq / 2, 9, 37, 62);  // side stick
    drums.note(t0 + 3 * kPpq, kPpq / 2, 9, 37, 62);
    if (fill) {
      drums.note(t0 + 3 * kPpq, kPpq / 4, 9, 45, 70);
      drums.note(t0 + 3 * kPpq + kPpq / 2, kPpq / 4, 9, 47, 74);
      drums.note(t0 + 3 * kPpq + kPpq * 3 / 4, kPpq / 4, 9, 50, 78);
    }
  };
  for (char part : s.form) {
    if (part == 'I') {  // a bar of the first chord, no melody
      playChord(bar, s.sectionA[0], false, false);
      ++bar;
    } else if (part == 'A' || part == 'B') {
      const auto& chords = part == 'A' ? s.sectionA : s.sectionB;
      const auto& melody = part == 'A' ? melA : melB;
      // every third section the tune changes its melody voice, for a little variety
      const int prog = (sectionCount % 6 >= 3) ? s.altMelodyProgram : s.melodyProgram;
      mel.program(bar * kBar, 0, prog);
      const int octave = (sectionCount % 4 == 2) ? -12 : 0;
      for (const Note& n : melody)
        mel.note(bar * kBar + n.start, n.len - 24, 0, n.key + octave, 84 + (n.start % kBar == 0 ? 10 : 0));
      for (size_t i = 0; i < chords.size(); ++i) playChord(bar + int(i), chords[i], true, i + 1 == chords.size());
      bar += int(chords.size());
      ++sectionCount;
    } else {  // ending: a cadence (IV or iv, then V7) slowing down into the home chord, held
      const Chord home = s.sectionA[0];
      auto bassOctave = [](int key) { return key > A ? key - 12 : key; };
      const Chord pre{bassOctave(home.root + 5), home.minor}, dominant{bassOctave(home.root + 7), false};
      const int third = home.minor ? 3 : 4;
      const int tonic = home.root + 36;  // the melody's home note
      playChord(bar, pre, true, false);
      playChord(bar + 1, dominant, true, true);
      harm.note((bar + 1) * kBar, kBar - 20, 1, dominant.root + 34, 52);  // the dominant's seventh
      const std::array<std::pair<int, int>, 6> cadence = {
          {{2, 5}, {1, third}, {1, 2}, {2, 2}, {1, -1}, {1, 2}}};  // (beats, step from the tonic)
      int t = bar * kBar;
      for (auto [beats, step] : cadence) {
        mel.note(t, beats * kPpq - 24, 0, tonic + step, 86);
        t += beats * kPpq;
      }
      // ritardando over the dominant's bar; the final chord at a still slower pace
      const double slower[4] = {0.94, 0.88, 0.82, 0.76};
      for (int beat = 0; beat < 4; ++beat)
        meta.tempo((bar + 1) * kBar + beat * kPpq, int(std::lround(s.bpm * slower[beat])));
      bar += 2;
      meta.tempo(bar * kBar, int(std::lround(s.bpm * 0.7)));
      harm.program(bar * kBar, 1, 48);  // strings hold the final chord to its end
      for (int k : home.tones()) harm.note(bar * kBar, 2 * kBar, 1, k + 24, 62);
      harm.note(bar * kBar, 2 * kBar, 1, home.root + 36, 56);
      bass.note(bar * kBar, 2 * kBar, 2, home.root, 92);
      mel.note(bar * kBar, 2 * kBar, 0, tonic, 90);
      drums.note(bar * kBar, kPpq, 9, 49, 72);  // crash
      drums.note(bar * kBar, kPpq, 9, 36, 92);
      bar += 2;
    }
  }
  return smf(tracks, bar * kBar);
}

}  // namespace

// Each tune ends a second or two before the window that plays it starts it again (the intro
// at the menu's 135th counted second, the game tune at the game window's 232nd), so the
// restart follows the final chord without a long silence. Tempo and form set the length.
void makeMusic() {
  const TuneSpec intro{"Tessaly Intro",
                       89,
                       73 /*flute*/,
                       11 /*vibraphone*/,
                       48 /*strings*/,
                       32 /*acoustic bass*/,
                       false,
                       {{C, false}, {A, true}, {F, false}, {G, false}, {C, false}, {A, true}, {D, true}, {G, false}},
                       {{F, false}, {G, false}, {E, true}, {A, true}, {F, false}, {G, false}, {C, false}, {C, false}},
                       {'I', 'I', 'I', 'I', 'A', 'A', 'B', 'A', 'B', 'E'},
                       0x1A7F0001};
  const TuneSpec game{"Tessaly Game",
                      110,
                      12 /*marimba*/,
                      4 /*electric piano*/,
                      24 /*nylon guitar*/,
                      33 /*finger bass*/,
                      true,
                      {{A, true}, {F, false}, {C, false}, {G, false}, {A, true}, {F, false}, {G, false}, {E, false}},
                      {{F, false}, {G, false}, {C, false}, {A, true}, {D, true}, {G, false}, {C, false}, {E, false}},
                      {'I', 'I', 'I', 'I', 'A', 'A', 'B', 'A', 'A', 'A', 'B', 'A', 'A', 'B', 'B', 'A', 'E'},
                      0x1A7F0002};
  saveBytes(compose(intro), "Data/Music/TYIntro.mus");
  saveBytes(compose(game), "Data/Music/TYGame.mus");
}

}  // namespace assetgen
