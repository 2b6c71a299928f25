#pragma once
// Time and chance behind one injectable clock, so tests run on virtual time.
#include <cstdint>
#include <string>

namespace forms {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t nowMs() const = 0;     // monotonic milliseconds
  virtual std::string timeOfDay() const = 0;  // "hh:mm:ss"
  // The monotonic time, at or after `nowMs` (a reading of nowMs()), from which timeOfDay()
  // gives the next second's text; -1 when the clock cannot tell.
  virtual std::int64_t nextSecondMs(std::int64_t nowMs) const {
    (void)nowMs;
    return -1;
  }
};

class SystemClock final : public Clock {
 public:
  std::int64_t nowMs() const override;
  std::string timeOfDay() const override;
  std::int64_t nextSecondMs(std::int64_t nowMs) const override;

 private:
  // The clocks ask many times a second; the text changes once a second.
  mutable long long lastSecond_ = -1;
  mutable std::string lastText_;
};

// Time that moves only when a test advances it. The time of day starts at `startOfDay`
// seconds after midnight and follows the monotonic time.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(int startOfDay = 10 * 3600) : startOfDay_(startOfDay) {}
  std::int64_t nowMs() const override { return now_; }
  std::string timeOfDay() const override;
  std::int64_t nextSecondMs(std::int64_t nowMs) const override {
    return tellsSeconds_ ? (nowMs / 1000 + 1) * 1000 : -1;
  }
  void set(std::int64_t ms) { now_ = ms; }
  // A clock that keeps its seconds to itself makes every timer run on its period: the
  // reference against which aligned timers are compared.
  void tellSeconds(bool on) { tellsSeconds_ = on; }

 private:
  std::int64_t now_ = 0;
  bool tellsSeconds_ = true;
  int startOfDay_;
};

std::string timeOfDayText(long secondsAfterMidnight);

// A small generator whose state a reseed mixes into rather than replaces, so that two
// reseeds with the same clock reading still give different draws.
class Random {
 public:
  explicit Random(std::uint64_t seed = 0x9E3779B97F4A7C15ull) : state_(seed) {}
  void mix(std::uint64_t entropy);
  float next();  // uniform in [0, 1)

 private:
  std::uint64_t step();
  std::uint64_t state_;
};

}  // namespace forms
