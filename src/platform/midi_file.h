#pragma once
// Tunes are Standard MIDI Files. Each is read as a data file and walked in full before the
// synthesizer sees it, so that a damaged or hostile tune is refused (the game goes on in
// silence) instead of being read by a parser that trusts its lengths, and so that what a
// tune can make the synthesizer hold is bounded by the number of its events.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Far more than a few minutes of background music needs.
inline constexpr std::size_t kMaxTuneEvents = 1u << 19;

// Whether `data` is a Standard MIDI File of format 0 or 1 that holds together: a 6-byte
// header with a tempo-based time division, as many track chunks as it declares (other
// chunks between them are passed over), every chunk inside the file, and in every track
// only whole events: channel messages with data bytes below 0x80 (running status only
// after another channel message), meta events and system exclusive messages whose lengths
// stay inside the track; at most kMaxTuneEvents events in all.
bool isWellFormedMidi(std::string_view data);

// The tune at `nativePath`: a regular file of at most kMaxTuneBytes that is well formed;
// nothing otherwise, with the reason in `reason` when given.
std::optional<std::string> readTune(const std::string& nativePath, std::string* reason = nullptr);

}  // namespace platform
