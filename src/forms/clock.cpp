/*
 * Implements the system clock over the steady and system clocks, the hh:mm:ss text both clocks
 * share, and the small random generator.
 */
#include "forms/clock.h"

#include <chrono>
#include <ctime>

namespace forms {

std::int64_t SystemClock::nowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

namespace {
// The wall clock with milliseconds; time() may lag behind it by a scheduler tick, and a
// wake-up computed from one must find the other's second changed.
std::int64_t wallMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

std::int64_t SystemClock::nextSecondMs(std::int64_t nowMs) const {
  const std::int64_t wall = wallMs();
  // Waits out the rest of the wall-clock second. At wall 12345678 ms the result is nowMs + 322. On
  // an exact second it is a full 1000 later, never nowMs itself.
  return nowMs + (1000 - wall % 1000);
}

std::string SystemClock::timeOfDay() const {
  std::time_t t = std::time_t(wallMs() / 1000);
  // Within one second the cached text is returned without calling localtime_r.
  if (t == lastSecond_) return lastText_;
  lastSecond_ = t;
  std::tm tm{};
  localtime_r(&t, &tm);
  lastText_ = timeOfDayText(tm.tm_hour * 3600L + tm.tm_min * 60L + tm.tm_sec);
  return lastText_;
}

std::string VirtualClock::timeOfDay() const { return timeOfDayText(startOfDay_ + long(now_ / 1000)); }

std::string timeOfDayText(long s) {
  // Wraps into one day first: 3725 gives "01:02:05", and -1 becomes 86399, giving "23:59:59".
  s %= 86400;
  if (s < 0) s += 86400;
  const long parts[] = {s / 3600, (s / 60) % 60, s % 60};
  std::string text = "00:00:00";
  for (int i = 0; i < 3; ++i) {
    text[std::size_t(3 * i)] = char('0' + parts[i] / 10);
    text[std::size_t(3 * i + 1)] = char('0' + parts[i] % 10);
  }
  return text;
}

std::uint64_t Random::step() {  // splitmix64
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void Random::mix(std::uint64_t entropy) {
  state_ ^= entropy * 0xD6E8FEB86659FD93ull;
  step();
}

// Takes the top 24 bits of a step and scales them by 2^-24, so the result stays below 1.
float Random::next() { return float(step() >> 40) * (1.0f / 16777216.0f); }

}  // namespace forms
