// The program's time-of-day clocks run once a second, as the second changes, instead of on
// their periods: a whole session on virtual time, once with the clocks aligned and once on
// their periods, must show the same events in the same order at nearly the same times.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "board/form1_game_window.h"
#include "shell/form2_menu_window.h"
#include "shell/window_navigation.h"
#include "support/game_services.h"

namespace {

struct Event {
  std::int64_t ms;
  std::string what;
};

// Everything a player or the music device could notice, sampled after every timer wake-up
// and every input: each control's caption, picture, place, visibility and interval, and
// every music command.
class Session {
 public:
  explicit Session(bool aligned) { h.clock().tellSeconds(aligned); }

  void startProgram() {
    StartProgram(h.rt());
    sample();
  }
  void advanceTo(std::int64_t to) {
    for (std::int64_t d; (d = h.rt().nextDeadline()) >= 0 && d <= to;) {
      h.clock().set(std::max(d, h.clock().nowMs()));
      h.rt().runDueTimers();
      sample();
    }
    h.clock().set(to);
  }
  void click(forms::Control& c) {
    h.click(c);
    sample();
  }
  Form1& game() { return *h.rt().find<Form1>(); }
  Form2& menu() { return *h.rt().find<Form2>(); }

  // Counts the shuffle's steps of the game window loaded now.
  void countSteps() {
    auto step = game().Timer1.onTimer;
    game().Timer1.onTimer = [this, step] {
      ++steps;
      step();
    };
  }

  support::GameServices gs;
  forms::Harness h{gs.services()};
  std::vector<Event> events;
  int steps = 0;

 private:
  static std::string describe(const forms::Control& c) {
    std::string s = std::to_string(int(c.left()));
    s += ",";
    s += std::to_string(int(c.top()));
    if (!c.visible()) s += " hidden";
    if (!c.enabled()) s += " disabled";
    if (c.kind() == forms::Kind::Label) {
      s += " '";
      s += static_cast<const forms::Label&>(c).caption();
      s += "'";
    }
    if (c.kind() == forms::Kind::Timer) {
      s += " every ";
      s += std::to_string(static_cast<const forms::Timer&>(c).interval());
    }
    if (c.kind() == forms::Kind::Image) {
      const forms::Picture& p = static_cast<const forms::Image&>(c).picture();
      s += " ";
      s += p ? p->source.substr(p->source.find_last_of('/') + 1) : std::string("none");
    }
    return s;
  }

  void sample() {
    std::map<std::string, std::string> now;
    for (forms::Form* f : h.rt().loadedForms())
      for (forms::Control* c : f->controls()) now[f->className() + "." + c->name()] = describe(*c);
    const std::int64_t t = h.clock().nowMs();
    for (const auto& [key, value] : now)
      if (auto it = last_.find(key); it == last_.end() || it->second != value) events.push_back({t, key + " " + value});
    for (; sent_ < gs.mci.commands.size(); ++sent_) events.push_back({t, "music " + gs.mci.commands[sent_]});
    last_ = std::move(now);
  }

  std::map<std::string, std::string> last_;
  std::size_t sent_ = 0;
};

// Menu, a game with its shuffle, the game tune's restart, Stop answered with Cancel,
// Restart, Back, and the intro's restart on the menu; the windows load at `play` and
// `back`.
void PlayASession(Session& s, std::int64_t play, std::int64_t back) {
  s.startProgram();
  s.advanceTo(play);
  s.click(s.menu().Image2);
  s.countSteps();
  // Stop and Restart come late in a second, after every clock has seen it change.
  const std::int64_t second = play / 1000 * 1000;
  s.advanceTo(second + 240 * 1000 + 700);
  s.h.answer(forms::kCancel);
  s.click(s.game().Image3);  // Stop
  s.advanceTo(second + 250 * 1000 + 700);
  s.click(s.game().Image2);  // Restart
  s.advanceTo(back);
  s.click(s.game().Image4);  // Back
  s.advanceTo(back + 140 * 1000);
}

// The clocks that count seconds of the time of day: the elapsed clock of the game and the
// tune clocks of both windows, with what their counts write and send.
bool CountsSeconds(const std::string& what) {
  for (const char* key : {".LbSMus ", ".LbSecs ", ".LbCount ", ".LbHour ", ".LbRepMus ", "music "})
    if (what.find(key) != std::string::npos) return true;
  return false;
}
bool OfTheTuneClocks(const std::string& what) {
  return what.find(".LbHour ") != std::string::npos || what.find(".LbRepMus ") != std::string::npos;
}

TEST(ClockAlignment, ASessionShowsTheSameEventsInTheSameOrderAtNearlyTheSameTimes) {
  // The windows loaded on a whole second, as most tests have them, and off it, where the
  // 200 ms tune clocks run off the second.
  const struct {
    std::int64_t play, back;
    bool onTheSecond;
  } cases[] = {{3000, 265000, true}, {2345, 264895, false}};
  for (const auto& c : cases) {
    const std::int64_t play = c.play;
    SCOPED_TRACE("Play at " + std::to_string(play) + " ms");
    Session aligned(true), periodic(false);
    PlayASession(aligned, play, c.back);
    PlayASession(periodic, play, c.back);

    // The k-th event of each kind in one run is the k-th of that kind in the other.
    ASSERT_EQ(aligned.events.size(), periodic.events.size());
    std::map<std::string, std::vector<std::int64_t>> alignedTimes;
    for (const Event& a : aligned.events) alignedTimes[a.what].push_back(a.ms);
    std::map<std::string, std::size_t> seen;
    std::map<std::string, std::int64_t> lastOfControl;
    std::vector<std::int64_t> periodicMs, latestAligned;  // and the latest aligned time so far
    bool restarts = false;
    for (const Event& p : periodic.events) {
      const std::size_t k = seen[p.what]++;
      ASSERT_LT(k, alignedTimes[p.what].size()) << p.what << " at " << p.ms << " ms";
      const std::int64_t a = alignedTimes[p.what][k];
      restarts |= p.what == "music STOP INTRO" && p.ms > play + 200 * 1000;

      // An event moves by at most 20 ms, but for the 200 ms tune clocks of a window loaded
      // off the second, which now see the change up to one period sooner.
      const bool tune = OfTheTuneClocks(p.what) || p.what.rfind("music ", 0) == 0;
      const std::int64_t slack = tune && !c.onTheSecond ? 200 : 20;
      if (a != p.ms) {
        // Only the counts of seconds move: to the start of the second, at most the margin
        // after it, and never later than on the clock's period beyond the margin.
        EXPECT_TRUE(CountsSeconds(p.what)) << p.what << " at " << p.ms << " ms moved to " << a;
        EXPECT_LE(a % 1000, forms::Runtime::kSecondMarginMs) << p.what << " at " << p.ms;
        EXPECT_LE(a, p.ms + forms::Runtime::kSecondMarginMs) << p.what;
        EXPECT_LE(p.ms - a, slack) << p.what << " at " << p.ms;
      }
      // The same order: each control's events in turn, and nothing before an event that
      // came more than that slack earlier.
      const std::string control = p.what.substr(0, p.what.find(' '));
      EXPECT_GE(a, lastOfControl[control]) << p.what << " at " << p.ms << " ms";
      lastOfControl[control] = a;
      const auto before = std::lower_bound(periodicMs.begin(), periodicMs.end(), p.ms - slack);
      if (before != periodicMs.begin()) {
        EXPECT_GE(a, latestAligned[std::size_t(before - periodicMs.begin()) - 1]) << p.what << " at " << p.ms << " ms";
      }
      periodicMs.push_back(p.ms);
      latestAligned.push_back(std::max(a, latestAligned.empty() ? a : latestAligned.back()));
    }
    EXPECT_TRUE(restarts) << "the session reaches the game tune's restart";
    // The shuffle's step timer keeps its full rate: a 13 s run and a 6.5 s run after Restart.
    EXPECT_EQ(aligned.steps, periodic.steps);
    EXPECT_GE(aligned.steps, (13000 + 6500) / forms::Runtime::kTimerGranularityMs - 2);
  }
}

}  // namespace
