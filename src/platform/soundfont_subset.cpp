/*
 * Finds the presets a Standard MIDI File selects and builds a SoundFont 2 subset holding only
 * those presets. presetsSelectedBy walks each MTrk chunk's events, tracking each channel's bank
 * select and collecting program changes. make walks the file's top-level RIFF chunks, loads the
 * pdta sub-tables into a Cutter, and has it check record sizes. The Cutter then copies the wanted
 * presets, pulling in the instruments and samples they reference under new indices, and pdta()
 * closes and serializes the new tables. The subset is three contiguous pieces (the new header with
 * INFO, the original sdta range, the new pdta list), which read() stitches together by offset.
 */
#include "platform/soundfont_subset.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace platform {
namespace {

// Big-endian, as MIDI headers are; the caller makes sure four bytes exist at `at`.
std::uint32_t be32(const std::string& d, std::size_t at) {
  return (std::uint32_t(std::uint8_t(d[at])) << 24) | (std::uint32_t(std::uint8_t(d[at + 1])) << 16) |
         (std::uint32_t(std::uint8_t(d[at + 2])) << 8) | std::uint8_t(d[at + 3]);
}

// Little-endian, as RIFF and SoundFont fields are.
std::uint16_t le16(const std::string& d, std::size_t at) {
  return std::uint16_t(std::uint8_t(d[at]) | (std::uint8_t(d[at + 1]) << 8));
}

std::uint32_t le32(const std::string& d, std::size_t at) {
  return le16(d, at) | (std::uint32_t(le16(d, at + 2)) << 16);
}

// Overwrites in place, so `d` must already hold at least at + 2 bytes.
void putLe16(std::string& d, std::size_t at, std::uint16_t v) {
  d[at] = char(v & 0xFF);
  d[at + 1] = char(v >> 8);
}

// Grows `d` by four bytes, low byte first.
void appendLe32(std::string& d, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) d.push_back(char((v >> shift) & 0xFF));
}

// A chunk: its id, its body's offset and size.
struct Chunk {
  std::string id;
  // File offset just past the 8-byte chunk header; for LIST and RIFF chunks this is where the
  // four-letter form type sits, which chunkAt appends to `id` (giving, say, "LISTpdta").
  std::uint64_t body = 0;
  std::uint32_t size = 0;
};

// fseeko takes 64-bit offsets; false on a failed seek or a short read.
bool readAt(std::FILE* f, std::uint64_t at, void* out, std::size_t n) {
  return ::fseeko(f, static_cast<off_t>(at), SEEK_SET) == 0 && std::fread(out, 1, n, f) == n;
}

// The tables of a pdta chunk, each as its raw records.
struct Table {
  std::string data;
  // Bytes per record, set by valid(); count() and the accessors need it set first.
  std::size_t record = 0;
  std::size_t count() const { return data.size() / record; }
  std::string at(std::size_t i) const { return data.substr(i * record, record); }
  std::uint16_t u16(std::size_t i, std::size_t field) const { return le16(data, i * record + field); }
};

// Generator operators whose amount is an index into inst or shdr, so they are renumbered when
// copied; a sample type without the mono bit has a partner through its link field.
constexpr std::uint16_t kGenInstrument = 41;
constexpr std::uint16_t kGenSampleId = 53;
constexpr std::uint16_t kMonoSample = 1;

class Cutter {
 public:
  // Tables read from the file, keyed by four-letter sub-chunk id; `out` holds the rewritten ones.
  std::map<std::string, Table> t;

  // Needs all nine tables, each a nonzero whole number of records of its fixed size (a 76-byte
  // phdr is two 38-byte records).
  bool valid() {
    const std::pair<const char*, std::size_t> kTables[] = {{"phdr", 38}, {"pbag", 4},  {"pmod", 10},
                                                           {"pgen", 4},  {"inst", 22}, {"ibag", 4},
                                                           {"imod", 10}, {"igen", 4},  {"shdr", 46}};
    for (const auto& [name, record] : kTables) {
      auto it = t.find(name);
      if (it == t.end() || it->second.data.size() % record != 0 || it->second.data.size() < record) return false;
      it->second.record = record;
    }
    return true;
  }

  // Keeps the presets wanted; false when a table points outside another.
  bool cut(const std::set<PresetId>& wanted) {
    const Table& phdr = t["phdr"];
    // The last record is the terminal one, and preset p's zones run from its bag index to preset p
    // + 1's.
    for (std::size_t p = 0; p + 1 < phdr.count(); ++p) {
      // Bank is at byte 22 and program at byte 20 of a phdr record.
      if (!wanted.count({phdr.u16(p, 22), phdr.u16(p, 20)})) continue;
      std::string header = phdr.at(p);
      // The copy's bag index is the number of bags copied so far: the first kept preset gets 0.
      putLe16(header, 24, std::uint16_t(out["pbag"].size() / 4));
      if (!copyZones("p", phdr.u16(p, 24), phdr.u16(p + 1, 24))) return false;
      out["phdr"] += header;
      ++presets;
    }
    // When no preset matched, make gets false and returns null rather than an empty font.
    return presets > 0;
  }

  // Appends the terminal records to `out`, so it is called once, after cut().
  std::string pdta() {
    // Every table ends in a terminal record that closes the ranges of the last entry.
    std::string eop(38, '\0');
    std::memcpy(eop.data(), "EOP", 3);
    // The terminal's bag index closes the last kept preset's zone range, and the terminal bag
    // after it closes the last zone's generator and modulator ranges.
    putLe16(eop, 24, std::uint16_t(out["pbag"].size() / 4));
    out["phdr"] += eop;
    out["pbag"] += bag(out["pgen"].size() / 4, out["pmod"].size() / 10);
    out["pmod"] += std::string(10, '\0');
    out["pgen"] += std::string(4, '\0');
    std::string eoi(22, '\0');
    std::memcpy(eoi.data(), "EOI", 3);
    putLe16(eoi, 20, std::uint16_t(out["ibag"].size() / 4));
    out["inst"] += eoi;
    out["ibag"] += bag(out["igen"].size() / 4, out["imod"].size() / 10);
    out["imod"] += std::string(10, '\0');
    out["igen"] += std::string(4, '\0');
    const Table& shdr = t["shdr"];
    // Samples are written in their order of first use; each stereo link (byte 42) is mapped to its
    // partner's new index, or 0 when the partner was not copied.
    for (std::size_t old : samples) {
      std::string header = shdr.at(old);
      const auto link = sampleIndex.find(shdr.u16(old, 42));
      putLe16(header, 42, link != sampleIndex.end() ? link->second : 0);
      out["shdr"] += header;
    }
    std::string eos(46, '\0');
    std::memcpy(eos.data(), "EOS", 3);
    out["shdr"] += eos;

    std::string body = "pdta";
    // The order is fixed; the LIST size counts the "pdta" form type and every sub-chunk header.
    for (const char* name : {"phdr", "pbag", "pmod", "pgen", "inst", "ibag", "imod", "igen", "shdr"}) {
      body += name;
      appendLe32(body, std::uint32_t(out[name].size()));
      body += out[name];  // every record size is even: no padding
    }
    std::string chunk = "LIST";
    appendLe32(chunk, std::uint32_t(body.size()));
    return chunk + body;
  }

  int presets = 0;

 private:
  // One bag record, with generator and modulator indices cut to 16 bits.
  static std::string bag(std::size_t gen, std::size_t mod) {
    std::string b(4, '\0');
    putLe16(b, 0, std::uint16_t(gen));
    putLe16(b, 2, std::uint16_t(mod));
    return b;
  }

  // Copies the zones [first, last) of a preset ("p") or an instrument ("i"), pointing
  // their instrument or sample generators at the copies.
  bool copyZones(const std::string& level, std::size_t first, std::size_t last) {
    // The level prefix picks pbag/pgen/pmod or ibag/igen/imod.
    const Table& bags = t[level + "bag"];
    const Table& gens = t[level + "gen"];
    const Table& mods = t[level + "mod"];
    // Zone z ends where bag z + 1 begins, so `last` must name an existing bag.
    if (first > last || last >= bags.count()) return false;
    for (std::size_t z = first; z < last; ++z) {
      // Bags at generator indices 3 and 7 give this zone generators 3 through 6.
      const std::size_t g0 = bags.u16(z, 0), g1 = bags.u16(z + 1, 0);
      const std::size_t m0 = bags.u16(z, 2), m1 = bags.u16(z + 1, 2);
      // Each range must end inside its table, as the terminal record allows.
      if (g0 > g1 || g1 >= gens.count() || m0 > m1 || m1 >= mods.count()) return false;
      // The new bag points at the current ends of the copied tables, so its indices count only
      // copied records.
      out[level + "bag"] += bag(out[level + "gen"].size() / 4, out[level + "mod"].size() / 10);
      // Modulators are copied unchanged.
      out[level + "mod"] += mods.data.substr(m0 * 10, (m1 - m0) * 10);
      for (std::size_t g = g0; g < g1; ++g) {
        std::string gen = gens.at(g);
        const std::uint16_t oper = le16(gen, 0);
        // The amount is the old instrument index; it becomes the copy's index, copying the
        // instrument on first use.
        if (level == "p" && oper == kGenInstrument) {
          const auto copy = instrument(le16(gen, 2));
          if (!copy) return false;
          putLe16(gen, 2, *copy);
        } else if (level == "i" && oper == kGenSampleId) {
          const auto copy = sample(le16(gen, 2));
          if (!copy) return false;
          putLe16(gen, 2, *copy);
        }
        out[level + "gen"] += gen;
      }
    }
    return true;
  }

  // instrumentIndex makes an instrument shared by several presets copied only once.
  std::optional<std::uint16_t> instrument(std::size_t old) {
    if (auto it = instrumentIndex.find(old); it != instrumentIndex.end()) return it->second;
    const Table& inst = t["inst"];
    // The terminal record is no instrument, and `old + 1` must exist to end its zones.
    if (old + 1 >= inst.count()) return std::nullopt;
    // Zones are copied after the header is placed, so that its bag index is known.
    const auto index = std::uint16_t(out["inst"].size() / 22);
    instrumentIndex[old] = index;
    std::string header = inst.at(old);
    putLe16(header, 20, std::uint16_t(out["ibag"].size() / 4));
    out["inst"] += header;
    if (!copyZones("i", inst.u16(old, 20), inst.u16(old + 1, 20))) return std::nullopt;
    return index;
  }

  // A stereo sample brings its partner, so that the links stay whole.
  std::optional<std::uint16_t> sample(std::size_t old) {
    // Memoized like instruments: a sample used by many zones is copied once.
    if (auto it = sampleIndex.find(old); it != sampleIndex.end()) return it->second;
    const Table& shdr = t["shdr"];
    // The terminal EOS record is excluded.
    if (old + 1 >= shdr.count()) return std::nullopt;
    // The new index is the order of first use, matching `samples`.
    const auto index = std::uint16_t(samples.size());
    sampleIndex[old] = index;
    samples.push_back(old);
    const std::uint16_t type = shdr.u16(old, 44);
    const std::uint16_t link = shdr.u16(old, 42);
    // The mono bit clear means a linked sample; the partner is copied unless its link is out of
    // range, and the recursion stops because the partner then finds this sample already in
    // sampleIndex.
    if (!(type & kMonoSample) && link + 1u < shdr.count()) sample(link);
    return index;
  }

  std::map<std::string, std::string> out;
  std::map<std::size_t, std::uint16_t> instrumentIndex;
  std::map<std::size_t, std::uint16_t> sampleIndex;
  std::vector<std::size_t> samples;  // old indices, in their new order
};

// The pdta tables are read whole into memory, and INFO is copied into the subset, so both are
// capped.
constexpr std::uint32_t kMaxTablesBytes = 64u << 20;
constexpr std::uint32_t kMaxInfoBytes = 1u << 20;

}  // namespace

std::set<PresetId> presetsSelectedBy(const std::string& smf) {
  // Bank 0 program 0 and percussion bank 128 program 0 are always included, even for input that is
  // no MIDI file.
  std::set<PresetId> presets = {{0, 0}, {128, 0}};
  if (smf.size() < 14 || smf.compare(0, 4, "MThd") != 0) return presets;
  // Skips the MThd chunk by its declared length, clamped to the data size.
  std::size_t pos = 8 + std::min<std::size_t>(be32(smf, 4), smf.size());
  while (pos + 8 <= smf.size()) {
    const bool track = smf.compare(pos, 4, "MTrk") == 0;
    const std::size_t start = pos + 8;
    // A track length past the end of the data stops at the end; pos moves on before the chunk is
    // read, so any other chunk type is skipped.
    const std::size_t end = start + std::min<std::size_t>(be32(smf, pos + 4), smf.size() - start);
    pos = end;
    if (!track) continue;
    // Banks start at 0 in every track.
    int bank[16] = {};
    // Running status: data bytes without a status byte reuse the previous one.
    unsigned status = 0;
    auto byte = [&](std::size_t i) { return unsigned(std::uint8_t(smf[i])); };
    // Up to four bytes of seven bits each: 0x81 0x00 gives 128.
    auto skipNumber = [&](std::size_t& i) -> std::size_t {  // a variable-length quantity
      std::size_t v = 0;
      for (int k = 0; k < 4 && i < end; ++k) {
        const unsigned b = byte(i++);
        v = (v << 7) | (b & 0x7F);
        if (!(b & 0x80)) break;
      }
      return v;
    };
    for (std::size_t i = start; i < end;) {
      skipNumber(i);  // delta time
      if (i >= end) break;
      const unsigned b = byte(i);
      if (b == 0xFF && i + 1 < end && byte(i + 1) == 0x2F) break;  // end of track: the rest is not played
      if (b == 0xFF || b == 0xF0 || b == 0xF7) {                   // meta or system exclusive: skip its data
        // A meta event has a type byte after 0xFF, so two bytes are skipped before its length;
        // system exclusive has one.
        i += b == 0xFF ? 2 : 1;
        const std::size_t length = skipNumber(i);
        i += std::min(length, end - std::min(i, end));
        continue;
      }
      if (b & 0x80) {
        status = b;
        ++i;
      }
      // Status is still 0 when a track begins with a data byte.
      if (status < 0x80 || status >= 0xF0) break;  // data with no status: not a track we can read
      const int channel = int(status & 0x0F);
      const unsigned kind = status & 0xF0;
      // Program change and channel pressure take one data byte; every other channel message takes
      // two.
      if (kind == 0xC0 || kind == 0xD0) {
        if (kind == 0xC0 && i < end) {
          const int program = int(byte(i));
          if (program >= 0x80) break;  // not a data byte: not a track we can read
          // The tenth channel (index 9) plays percussion, bank 128.
          if (channel == 9) {
            presets.insert({128, program});
          } else {
            presets.insert({bank[channel], program});
            // Bank 0 is added as well, being the preset FluidSynth falls back to.
            presets.insert({0, program});
          }
        }
        i += 1;
      } else {
        // Controller 0 is bank select; its value sets this channel's bank for later program
        // changes.
        if (kind == 0xB0 && i + 1 < end && byte(i) == 0 && byte(i + 1) < 0x80) bank[channel] = int(byte(i + 1));
        i += 2;
      }
    }
  }
  return presets;
}

std::shared_ptr<const SoundFontSubset> SoundFontSubset::make(const std::string& path,
                                                             const std::set<PresetId>& presets) {
  // The file is closed by the unique_ptr on every return.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return nullptr;
  struct stat st;
  if (::fstat(::fileno(file.get()), &st) != 0) return nullptr;
  const auto fileSize = static_cast<std::uint64_t>(st.st_size);

  // Rejects a header or body that reaches past the file's size.
  auto chunkAt = [&](std::uint64_t at, Chunk& c) {
    char header[12];
    if (at + 8 > fileSize || !readAt(file.get(), at, header, 8)) return false;
    std::string h(header, 8);
    c.id = h.substr(0, 4);
    c.size = le32(h, 4);
    c.body = at + 8;
    if (c.body + c.size > fileSize) return false;
    if (c.id == "LIST" || c.id == "RIFF") {
      if (c.size < 4 || !readAt(file.get(), c.body, header, 4)) return false;
      c.id += std::string(header, 4);
    }
    return true;
  };

  Chunk riff;
  if (!chunkAt(0, riff) || riff.id != "RIFFsfbk") return nullptr;
  std::string info;
  Chunk sdta, pdta;
  bool haveSdta = false, havePdta = false;
  // Top-level chunks begin after the "sfbk" form type; each one is padded to an even size.
  for (std::uint64_t at = riff.body + 4; at + 8 <= riff.body + riff.size;) {
    Chunk c;
    if (!chunkAt(at, c)) return nullptr;
    // INFO is kept whole, header included, and padded to even so the chunks after it stay aligned.
    if (c.id == "LISTINFO") {
      if (c.size > kMaxInfoBytes) return nullptr;
      info.resize(8 + c.size);
      if (!readAt(file.get(), at, info.data(), info.size())) return nullptr;
      if (c.size & 1) info.push_back('\0');
    } else if (c.id == "LISTsdta") {
      sdta = c;
      haveSdta = true;
    } else if (c.id == "LISTpdta") {
      pdta = c;
      havePdta = true;
    }
    at = c.body + c.size + (c.size & 1);
  }
  // When a chunk appears twice, the last one is used.
  if (info.empty() || !haveSdta || !havePdta || pdta.size > kMaxTablesBytes) return nullptr;

  // Skips the "pdta" form type; chunkAt guaranteed at least four bytes.
  std::string tables(pdta.size - 4, '\0');
  if (!readAt(file.get(), pdta.body + 4, tables.data(), tables.size())) return nullptr;
  Cutter cutter;
  for (std::size_t at = 0; at + 8 <= tables.size();) {
    const std::string id = tables.substr(at, 4);
    const std::uint32_t size = le32(tables, at + 4);
    // Rejects a sub-chunk that reaches past the tables; a repeated id replaces the earlier one.
    if (size > tables.size() - at - 8) return nullptr;
    cutter.t[id].data = tables.substr(at + 8, size);
    at += 8 + size + (size & 1);
  }
  tables.clear();
  if (!cutter.valid() || !cutter.cut(presets)) return nullptr;

  auto subset = std::shared_ptr<SoundFontSubset>(new SoundFontSubset());
  subset->path_ = path;
  subset->presets_ = cutter.presets;
  std::string head = "RIFF";
  appendLe32(head, 0);  // the size, once known
  head += "sfbk" + info;
  std::string tail = cutter.pdta();
  // The sdta chunk is taken whole, its 8-byte header and any pad byte included.
  const std::uint64_t sdtaBytes = 8 + std::uint64_t(sdta.size) + (sdta.size & 1);
  if (sdta.body - 8 + sdtaBytes > fileSize) return nullptr;
  const std::uint64_t total = head.size() + sdtaBytes + tail.size();
  // The RIFF size excludes its own 8-byte header and must fit in 32 bits.
  if (total - 8 > 0xFFFFFFFFu) return nullptr;
  std::string riffSize;
  appendLe32(riffSize, std::uint32_t(total - 8));
  head.replace(4, 4, riffSize);

  // Pieces are contiguous and in order: head at 0, sample data right after, the tables last.
  Piece a;
  a.length = head.size();
  a.bytes = std::move(head);
  Piece b;
  b.at = a.length;
  b.length = sdtaBytes;
  b.source = sdta.body - 8;
  b.inMemory = false;
  Piece c;
  c.at = b.at + b.length;
  c.length = tail.size();
  c.bytes = std::move(tail);
  subset->pieces_ = {std::move(a), std::move(b), std::move(c)};
  subset->size_ = total;
  return subset;
}

bool SoundFontSubset::read(std::uint64_t offset, void* out, std::size_t n, std::FILE* original) const {
  // Written so that offset + n cannot overflow.
  if (offset > size_ || n > size_ - offset) return false;
  auto* to = static_cast<char*>(out);
  // A read crossing a boundary takes the rest of one piece and then the start of the next, so n
  // reaches 0 exactly when the range is covered.
  for (const Piece& p : pieces_) {
    if (n == 0) break;
    if (offset >= p.at + p.length || offset < p.at) continue;
    const std::uint64_t within = offset - p.at;
    const std::size_t take = std::size_t(std::min<std::uint64_t>(n, p.length - within));
    if (p.inMemory) {
      std::memcpy(to, p.bytes.data() + within, take);
    } else if (!original || !readAt(original, p.source + within, to, take)) {
      return false;
    }
    to += take;
    offset += take;
    n -= take;
  }
  return n == 0;
}

}  // namespace platform
