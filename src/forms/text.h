#pragma once
// Number text as the forms show and store it.
#include <cstdint>
#include <string>
#include <string_view>

namespace forms {

// Reads the number at the start of `text`: leading blanks, a sign, digits, a fraction and
// an exponent, stopping at the first other character. No number reads as 0
// ("12abc" is 12, "abc" and "" are 0, "90.5" is 90.5).
double lenientParse(std::string_view text);

// Plain decimal text of a number: "1", "-3", "90.5", never "1.0".
std::string numberText(double value);

// At least two digits, a minus sign in front of a negative: 5 -> "05", -1 -> "-01",
// 600 -> "600". Rounds half to even first.
std::string format00(double value);

// A count of seconds as whole minutes and seconds, each through format00: 83 -> "01:23",
// 6000 -> "100:00".
std::string minutesSecondsText(double seconds);

// Conversion to a 16-bit integer rounding half to even; false when out of range.
bool toInt16(double value, std::int16_t* out);

// Equal without regard to the case of ASCII letters (file, section and key names).
bool equalNoCase(std::string_view a, std::string_view b);

// The length of the well-formed UTF-8 sequence at text[i], or 1 for a byte that starts none.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i);

// The first `letters` letters of UTF-8 text, never a part of one: a well-formed sequence is
// one letter, and so is any byte that starts none. `count` receives the letters taken.
std::string_view utf8Left(std::string_view text, std::size_t letters, std::size_t* count = nullptr);

// Text as one line of plain characters that read as they were typed, as a text box holds
// it: each line break (CR LF, CR, LF, NEL, U+2028, U+2029) and every other control
// character (C0, DEL, C1) becomes a blank, and the bidirectional embedding, override and
// isolate characters (U+202A to U+202E, U+2066 to U+2069), which would show the text in
// another order, are dropped. Bytes that are not UTF-8 stay as they are.
std::string plainLine(std::string_view text);

}  // namespace forms
