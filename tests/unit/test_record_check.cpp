/*
 * Table test of Module3::IsRecordBeaten. A game beats the stored record only when its number is
 * strictly smaller, or when the stored text reads as 0 or as no number. Both texts are read from
 * their leading number, so "12abc" counts as 12 and "9 clicks" as 9.
 */
#include <gtest/gtest.h>

#include "records/record_check.h"

namespace {

// One row: a label for failure output, the stored record text, the finished game's text, and
// whether the game takes the record.
struct BeatCase {
  const char* what;
  const char* stored;
  const char* game;
  bool beaten;
};

// The one rule both the record check and the completion dialog's Close apply.
const BeatCase kBeatCases[] = {
    {"fewer beats", "10", "9", true},
    {"a tie keeps the old record", "10", "10", false},
    {"more loses", "10", "11", false},
    {"absent: empty text", "", "500", true},
    {"stored 0 is no record, even against 0", "0", "0", true},
    {"stored 0 against any game", "0", "36000", true},
    {"text that is no number is no record", "abc", "7", true},
    {"a number at the start counts", "12abc", "12", false},
    {"a number at the start counts, beaten", "12abc", "11", true},
    {"fractions compare as numbers", "9.5", "9", true},
    {"a game text read leniently", "10", "9 clicks", true},
    {"negative stored is never beaten by a game", "-5", "0", false},
    {"negative stored against a long game", "-1", "36000", false},
    {"blanks before the number", "  8", "8", false},
};

}  // namespace

// The stored text comes first and the game text second. Swapping them would change the rows with
// "", "0" and "abc".
TEST(RecordCheck, BeatTestIsStrictlyLessOrNoRecord) {
  for (const BeatCase& c : kBeatCases)
    EXPECT_EQ(Module3::IsRecordBeaten(c.stored, c.game), c.beaten)
        << c.what << ": stored \"" << c.stored << "\", game \"" << c.game << "\"";
}
