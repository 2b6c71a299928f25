/*
 * Reads and writes the numbers that forms show, and handles UTF-8 text, with no shared state.
 * lenientParse copies the leading number into a clean string and hands it to from_chars.
 * numberText writes whole numbers through long long and other values at the shortest precision
 * that reads back exactly. format00 and minutesSecondsText build on numberText. utf8SequenceLength
 * is the common step under utf8Left and plainLine, so each malformed byte counts as one letter.
 */
#include "forms/text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace forms {

double lenientParse(std::string_view text) {
  std::size_t i = 0, n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string num;
  if (i < n && (text[i] == '+' || text[i] == '-')) num += text[i++];
  bool digits = false;
  while (i < n && text[i] >= '0' && text[i] <= '9') {
    num += text[i++];
    digits = true;
  }
  if (i < n && text[i] == '.') {
    num += text[i++];
    while (i < n && text[i] >= '0' && text[i] <= '9') {
      num += text[i++];
      digits = true;
    }
  }
  // A sign or a dot with no digit, such as "-." or "+", reads as 0.
  if (!digits) return 0.0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    std::string exp = "e";
    if (j < n && (text[j] == '+' || text[j] == '-')) exp += text[j++];
    bool expDigits = false;
    while (j < n && text[j] >= '0' && text[j] <= '9') {
      exp += text[j++];
      expDigits = true;
    }
    // An exponent without digits is dropped, so "3e" and "3e+" read as 3.
    if (expDigits) num += exp;
  }
  // The C locale's reading, whatever the process's locale says of decimal points. Out of
  // range either way reads as 0.
  const char* first = num.data();
  if (*first == '+') ++first;
  double v = 0.0;
  // An out-of-range text such as "1e999" fails here and reads as 0.
  if (std::from_chars(first, num.data() + num.size(), v).ec != std::errc()) return 0.0;
  return std::isfinite(v) ? v : 0.0;
}

// Written as the C locale writes numbers (a clock's caption changes every second: no
// printf on that path).
std::string numberText(double value) {
  if (value == 0) return "0";  // also turns -0 into "0"
  char buf[40];
  // The 1e15 bound keeps the cast to long long exact, so 90 gives "90".
  if (std::nearbyint(value) == value && std::fabs(value) < 1e15)
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value)).ptr);
  char* end = buf;
  // For example, 90.5 gives "9e+01" at precision 1 and "90" at precision 2, and only reads back at
  // precision 3 as "90.5".
  for (int prec = 1; prec <= 17; ++prec) {  // the shortest text that reads back exactly
    end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, prec).ptr;
    double back = 0.0;
    std::from_chars(buf, end, back);
    if (back == value) break;
  }
  return std::string(buf, end);
}

std::string format00(double value) {
  // So 2.5 gives 2 and 3.5 gives 4.
  double r = std::nearbyint(value);  // the default rounding mode rounds half to even
  bool negative = r < 0;
  // The sign is left out while padding so that zeros follow the minus: -1 becomes "01", then
  // "-01".
  std::string digits = numberText(std::fabs(r));
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

std::string minutesSecondsText(double seconds) {
  // floor keeps the seconds in [0, 60) for negative input: -1 gives minutes -1 and seconds 59, so
  // "-01:59".
  const double minutes = std::floor(seconds / 60.0);
  return format00(minutes) + ":" + format00(seconds - 60.0 * minutes);
}

bool toInt16(double value, std::int16_t* out) {
  double r = std::nearbyint(value);
  // The range test is negated so that NaN is refused as well.
  if (!(r >= std::numeric_limits<std::int16_t>::min() && r <= std::numeric_limits<std::int16_t>::max())) return false;
  *out = static_cast<std::int16_t>(r);
  return true;
}

bool equalNoCase(std::string_view a, std::string_view b) {
  // Only ASCII letters fold; the bytes of any other letter must match exactly.
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
  auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  // The lead bytes C0 and C1 (overlong forms), a stray continuation byte, and F5 to FF all fall
  // through to 1.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;  // overlong
    if (c == 0xED) hi = 0x9F;  // surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;  // overlong
    if (c == 0xF4) hi = 0x8F;  // beyond U+10FFFF
  } else {
    return 1;
  }
  // A sequence cut off by the end of the text counts as one byte.
  if (i + n > s.size()) return 1;
  // Only the second byte has a narrowed range; the later ones need only be continuation bytes.
  auto c1 = static_cast<unsigned char>(s[i + 1]);
  if (c1 < lo || c1 > hi) return 1;
  for (std::size_t k = 2; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  return n;
}

std::string_view utf8Left(std::string_view text, std::size_t letters, std::size_t* count) {
  std::size_t pos = 0, taken = 0;
  while (pos < text.size() && taken < letters) {
    pos += utf8SequenceLength(text, pos);
    ++taken;
  }
  if (count) *count = taken;
  return text.substr(0, pos);
}

std::string plainLine(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = utf8SequenceLength(text, i);
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    // Four-byte sequences keep cp at 0, which is neither a control nor a direction mark, so they
    // are copied unchanged.
    char32_t cp = n == 1 ? b(0) : n == 2 ? ((b(0) & 0x1F) << 6) | (b(1) & 0x3F) : 0;
    if (n == 3) cp = ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    const bool control =
        (n == 1 && (cp < 0x20 || cp == 0x7F)) || (n == 2 && cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
    const bool direction = (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
    if (control)
      line += ' ';
    else if (!direction)
      line.append(text.substr(i, n));
    // CR LF is one line break.
    i += (cp == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : n;
  }
  return line;
}

}  // namespace forms
