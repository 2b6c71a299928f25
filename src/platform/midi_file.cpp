/*
 * Checks a Standard MIDI File structurally before it is accepted as a tune. isWellFormedMidi
 * checks the header, then walks the chunks and hands each MTrk chunk's byte range to
 * wellFormedTrack through a Reader confined to that range. One event counter runs through every
 * track, so the event limit covers the whole file. readTune reads the file under a size cap and
 * then applies the check.
 */
#include "platform/midi_file.h"

#include <cstdint>

#include "platform/data_file.h"

namespace platform {
namespace {

// A cursor confined to [at, end): byte, skip and number fail instead of reading past end, so a
// track's declared length bounds every read. peek does no check, so callers test atEnd first.
class Reader {
 public:
  Reader(std::string_view data, std::size_t at, std::size_t end) : data_(data), at_(at), end_(end) {}

  bool atEnd() const { return at_ >= end_; }
  std::size_t left() const { return at_ < end_ ? end_ - at_ : 0; }
  bool byte(unsigned& b) {
    if (atEnd()) return false;
    b = std::uint8_t(data_[at_++]);
    return true;
  }
  unsigned peek() const { return std::uint8_t(data_[at_]); }
  bool skip(std::size_t n) {
    if (n > left()) return false;
    at_ += n;
    return true;
  }
  // A variable-length quantity: at most four bytes, the last without its top bit.
  bool number(std::size_t& value) {
    // Seven bits per byte, high bits first: 0x81 0x00 gives 1, then (1 << 7) | 0 = 128. A fourth
    // byte with its top bit set fails, so values stay below 2^28.
    value = 0;
    for (int k = 0; k < 4; ++k) {
      unsigned b = 0;
      if (!byte(b)) return false;
      value = (value << 7) | (b & 0x7F);
      if (!(b & 0x80)) return true;
    }
    return false;
  }

 private:
  std::string_view data_;
  std::size_t at_, end_;
};

std::uint32_t be32(std::string_view d, std::size_t at) {
  return (std::uint32_t(std::uint8_t(d[at])) << 24) | (std::uint32_t(std::uint8_t(d[at + 1])) << 16) |
         (std::uint32_t(std::uint8_t(d[at + 2])) << 8) | std::uint8_t(d[at + 3]);
}

unsigned be16(std::string_view d, std::size_t at) {
  return (unsigned(std::uint8_t(d[at])) << 8) | std::uint8_t(d[at + 1]);
}

// The Reader is taken by copy. `events` is counted before each event is read and carries across
// tracks.
bool wellFormedTrack(Reader in, std::size_t& events) {
  unsigned status = 0;  // running status: the last channel message's, none after anything else
  while (!in.atEnd()) {
    if (++events > kMaxTuneEvents) return false;
    std::size_t delta = 0;
    unsigned b = 0;
    if (!in.number(delta) || in.atEnd()) return false;
    // A byte with its top bit set is a new status. Otherwise it is the first data byte under
    // running status and is left for the data loop.
    if (in.peek() & 0x80) {
      in.byte(b);
    } else {
      if (status == 0) return false;
      b = status;
    }
    if (b == 0xFF) {  // meta event: type, length, data
      unsigned type = 0;
      std::size_t length = 0;
      if (!in.byte(type) || (type & 0x80) || !in.number(length) || !in.skip(length)) return false;
      status = 0;
      if (type == 0x2F) return true;      // end of track: what follows is not read
    } else if (b == 0xF0 || b == 0xF7) {  // system exclusive: length, data
      std::size_t length = 0;
      if (!in.number(length) || !in.skip(length)) return false;
      status = 0;
    } else if (b >= 0xF0) {  // no other system message belongs in a file
      return false;
    } else {
      status = b;
      // The mask covers 0xC0–0xDF: 0xD3 gets one data byte, 0x90 gets two.
      const int dataBytes = (b & 0xE0) == 0xC0 ? 1 : 2;  // program change and channel pressure: one
      for (int k = 0; k < dataBytes; ++k) {
        unsigned d = 0;
        if (!in.byte(d) || (d & 0x80)) return false;
      }
    }
  }
  return true;  // a track without its end event ends with its chunk
}

}  // namespace

bool isWellFormedMidi(std::string_view data) {
  if (data.size() < 14 || data.substr(0, 4) != "MThd" || be32(data, 4) != 6) return false;
  const unsigned format = be16(data, 8), tracks = be16(data, 10), division = be16(data, 12);
  // A set top bit in the division means SMPTE time, which is refused.
  if (format > 1 || tracks == 0 || division == 0 || (division & 0x8000)) return false;
  std::size_t at = 14, found = 0, events = 0;
  while (found < tracks) {
    if (data.size() - at < 8) return false;
    const std::size_t length = be32(data, at + 4);
    // Checked against what is left, so at + 8 + length never passes the end. Chunks other than
    // MTrk are skipped without counting toward `tracks`.
    if (length > data.size() - at - 8) return false;
    if (data.substr(at, 4) == "MTrk") {
      if (!wellFormedTrack(Reader(data, at + 8, at + 8 + length), events)) return false;
      ++found;
    }
    at += 8 + length;
  }
  return true;
}

std::optional<std::string> readTune(const std::string& nativePath, std::string* reason) {
  std::optional<std::string> data = readDataFile(nativePath, kMaxTuneBytes, reason);
  if (data && !isWellFormedMidi(*data)) {
    if (reason) *reason = "not a MIDI file that holds together";
    return std::nullopt;
  }
  return data;
}

}  // namespace platform
