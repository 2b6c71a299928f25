/*
 * Pins the text conversions of the forms layer: lenient number reading, plain decimal printing,
 * time-of-day text, two-digit padding, rounding to a 16-bit integer, and cleaning typed text to
 * one plain line. Each test is a table of inputs with the exact expected results, and a failing
 * case is reported with its input.
 */
#include <gtest/gtest.h>

#include "forms/clock.h"
#include "forms/text.h"

using namespace forms;

TEST(LenientParse, ReadsTheLeadingNumberAndStopsAtTheFirstOtherCharacter) {
  struct Case {
    const char* text;
    double value;
  };
  // "1e" and "1e+" lack exponent digits, so only 1 is read. "0x10" stops at the x. "1e999"
  // overflows and reads as 0, not infinity. Leading spaces are skipped, and " 1 2" stops at the
  // inner space.
  const Case cases[] = {
      {"12abc", 12},  {"abc", 0},       {"", 0},     {"90.5", 90.5}, {"  -7", -7}, {"+3", 3},
      {"1e3x", 1000}, {"1e", 1},        {"1e+", 1},  {".5", 0.5},    {"5.", 5},    {"-", 0},
      {"LbSecs", 0},  {"36000", 36000}, {" 1 2", 1}, {"0x10", 0},    {"1e999", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(lenientParse(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberText, IsPlainDecimal) {
  EXPECT_EQ(numberText(1), "1");
  EXPECT_EQ(numberText(-3), "-3");
  EXPECT_EQ(numberText(90.5), "90.5");
  EXPECT_EQ(numberText(0.1), "0.1");
  // Negative zero prints without its sign.
  EXPECT_EQ(numberText(-0.0), "0");
  EXPECT_EQ(numberText(36000), "36000");
}

TEST(TimeOfDayText, IsTwoDigitsEachAndWrapsAtMidnight) {
  struct Case {
    long seconds;
    const char* text;
  };
  // 86400 wraps to midnight, and 90061 = 86400 + 3661 gives 01:01:01.
  const Case cases[] = {{0, "00:00:00"},     {9, "00:00:09"},     {3661, "01:01:01"}, {45296, "12:34:56"},
                        {86399, "23:59:59"}, {86400, "00:00:00"}, {90061, "01:01:01"}};
  for (const auto& c : cases) EXPECT_EQ(timeOfDayText(c.seconds), c.text) << c.seconds;
}

TEST(Format00, PadsToTwoDigitsAndRoundsHalfToEven) {
  struct Case {
    double value;
    const char* text;
  };
  // 2.5 and 3.5 round to the even 2 and 4. 600 keeps all three digits, and the sign of -1 stands
  // before the padding.
  const Case cases[] = {{0, "00"},   {5, "05"},   {59, "59"},  {600, "600"},
                        {-1, "-01"}, {2.5, "02"}, {3.5, "04"}, {-12, "-12"}};
  for (const auto& c : cases) EXPECT_EQ(format00(c.value), c.text) << c.value;
}

TEST(ToInt16, RoundsHalfToEvenAndRefusesOutOfRange) {
  std::int16_t v = 0;
  EXPECT_TRUE(toInt16(90.5, &v));
  EXPECT_EQ(v, 90);
  EXPECT_TRUE(toInt16(91.5, &v));
  EXPECT_EQ(v, 92);
  EXPECT_TRUE(toInt16(-32768, &v));
  EXPECT_EQ(v, -32768);
  // 32767.5 rounds to the even 32768, which is past the int16 maximum, so it is refused.
  EXPECT_FALSE(toInt16(32767.5, &v));
  EXPECT_FALSE(toInt16(36000, &v));
}

TEST(PlainLine, BlanksLineBreaksAndControlsAndDropsDirectionOverrides) {
  const struct {
    const char* what;
    std::string typed, kept;
  } cases[] = {
      {"plain text and other scripts stay", "Zo\xC3\xAB \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xF0\x9F\x98\x80",
       "Zo\xC3\xAB \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xF0\x9F\x98\x80"},
      {"line breaks, CR LF as one", "a\r\nb\rc\nd\u2028e\u2029f\xC2\x85g", "a b c d e f g"},
      {"C0 controls and DEL", std::string("S\x01O\x1B[31mH\tV\vF\f\x7F\0X", 17), "S O [31mH V F   X"},
      {"C1 controls",
       "a\xC2\x80"
       "b\xC2\x9B"
       "c\xC2\x9F"
       "d\xC2\xA0"
       "e",
       "a b c d\xC2\xA0"
       "e"},
      {"embeddings, overrides, isolates dropped", "\u202Ebob\u202C \u202A\u202B\u202D\u2066\u2067\u2068x\u2069",
       "bob x"},
      {"marks and joiners beside them stay", "\u200E\u200D\u2069\u206A", "\u200E\u200D\u206A"},
      {"bytes that are not UTF-8 stay", "a\xE9\xC2z", "a\xE9\xC2z"},
  };
  for (const auto& c : cases) EXPECT_EQ(forms::plainLine(c.typed), c.kept) << c.what;
}
