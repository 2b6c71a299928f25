#pragma once
// The record check of a solved game: whether it beats a record of its level, decided
// the same way before the completion dialog is shown and again when it closes.
#include <string>

namespace forms {
class Runtime;
}

namespace Module3 {

// The records file section of the level in play ("HA" when the game window's ImGPrev is
// visible, else "EA" when ImEPrev is), or the empty text when no level is in play.
std::string LevelSection(forms::Runtime& rt);

// A record is beaten by a game when the game's value is strictly less than the stored
// one, or when the stored one is exactly 0 (no record yet). Both texts are read with the
// lenient parse, so a tie keeps the old record and a negative stored value stands.
bool IsRecordBeaten(const std::string& storedText, const std::string& gameText);

// Shows the completion dialog's name prompt when the game in the game window beats the
// clicks record or the time record of its level. Writes nothing.
void CheckNewRecord(forms::Runtime& rt);

}  // namespace Module3

using Module3::CheckNewRecord;
