// Long runs on the headless runtime: many games started and left must leave nothing
// behind, and a game clock left running for ten hours must stop at its limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board/form1_game_window.h"
#include "forms/headless.h"
#include "forms/text.h"
#include "game_window_fixture.h"
#include "platform/mci.h"
#include "platform/pictures.h"
#include "shell/form2_menu_window.h"
#include "shell/window_navigation.h"
#include "support/game_services.h"

namespace {

// Every picture handle a source hands out, so a test can count how many are still held.
class TrackedPictures : public forms::PictureSource {
 public:
  explicit TrackedPictures(forms::PictureSource& inner) : inner_(inner) {}
  forms::LoadedPicture load(const std::string& path) override {
    forms::LoadedPicture r = inner_.load(path);
    if (r.picture) {
      ++handed_;
      held_.insert(r.picture);  // a cache hands out one handle many times: counted once
    }
    return r;
  }
  // Handles still held somewhere; the released ones are forgotten.
  int alive() {
    std::erase_if(held_, [](const auto& w) { return w.expired(); });
    return int(held_.size());
  }
  std::size_t handed() const { return handed_; }

 private:
  forms::PictureSource& inner_;
  std::set<std::weak_ptr<const forms::PictureData>, std::owner_less<>> held_;
  std::size_t handed_ = 0;
};

// Each real file read once, a missing one too, and served at a quarter of its size (every
// fourth pixel of every fourth row, white borders and all): 1000 games of decodes, of
// outlines traced from full-size window art and of full-size cuts take far too long under
// the sanitizers, and nothing this test watches depends on the size.
class ReadOnceShrunk : public forms::PictureSource {
 public:
  forms::LoadedPicture load(const std::string& path) override {
    auto it = read_.find(path);
    if (it == read_.end()) it = read_.emplace(path, shrink(files_.load(path))).first;
    return it->second;
  }

 private:
  static constexpr int kStep = 4;
  static forms::LoadedPicture shrink(forms::LoadedPicture in) {
    if (!in) return in;
    const forms::PictureData& p = *in.picture;
    const int w = (p.width + kStep - 1) / kStep, h = (p.height + kStep - 1) / kStep;
    std::vector<std::uint32_t> px;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) px.push_back(p.pixels[std::size_t(y * kStep) * p.width + std::size_t(x * kStep)]);
    return {forms::makePicture(w, h, std::move(px), p.source), {}};
  }
  platform::FilePictureSource files_;
  std::map<std::string, forms::LoadedPicture> read_;
};

// A new handle at every load, as the file reader gives: a handle kept too long keeps its
// own count alive.
class FreshHandles : public forms::PictureSource {
 public:
  explicit FreshHandles(forms::PictureSource& inner) : inner_(inner) {}
  forms::LoadedPicture load(const std::string& path) override {
    forms::LoadedPicture d = inner_.load(path);
    if (!d) return d;
    return {forms::Picture(d.picture.get(), [keep = d.picture](const forms::PictureData*) {}), {}};
  }

 private:
  forms::PictureSource& inner_;
};

// A sequencer that plays nothing and counts how many devices are open at once.
class CountedSequencer : public platform::SequencerBackend {
 public:
  explicit CountedSequencer(int& live) : live_(live) { ++live_; }
  ~CountedSequencer() override { --live_; }
  bool open(const std::string&) override { return true; }
  void playFromStart() override {}
  void stop() override {}
  void close() override {}

 private:
  int& live_;
};

// What a run leaves standing between games.
struct Footprint {
  int forms, timers, armed, dataPictures, artPictures, sequencers, outlineRects;
  bool operator==(const Footprint&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Footprint& f) {
  return os << "forms=" << f.forms << " timers=" << f.timers << " armed=" << f.armed
            << " data pictures=" << f.dataPictures << " art pictures=" << f.artPictures
            << " sequencers=" << f.sequencers << " outline rects=" << f.outlineRects;
}

class ManyGames : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(std::filesystem::path(TP_PROGRAM_DIR) / "Data" / "Images"))
      GTEST_SKIP() << "the data files are not built";
  }

  Footprint footprint() {
    Footprint f{
        forms::Runtime::liveForms(), int(h.rt().registeredTimers()), 0, data.alive(), art.alive(), liveSequencers, 0};
    for (forms::Form* form : h.rt().loadedForms()) {
      for (forms::Control* c : form->controls())
        if (auto* t = dynamic_cast<forms::Timer*>(c); t && t->armed()) ++f.armed;
      if (form->outline()) f.outlineRects += int(form->outline()->size());
    }
    return f;
  }

  // Play on the menu, a little of the shuffle, then Back to a new menu.
  void playAndLeave(int picture) {
    Form2& menu = *h.rt().find<Form2>();
    // The shorter way round from picture 1.
    if (picture <= 13)
      for (int i = 1; i < picture; ++i) h.click(menu.Image6);
    else
      for (int i = 25; i > picture; --i) h.click(menu.Image5);
    ASSERT_EQ(menu.LbCual.caption(), std::to_string(picture));
    h.click(menu.Image2);
    ASSERT_TRUE(h.host().messages.empty()) << h.host().messages.front();
    Form1* game = h.rt().find<Form1>();
    ASSERT_NE(game, nullptr);
    h.advance(1500);  // into the shuffle steps, so every game timer is armed
    ASSERT_GT(game->Timer1.interval(), 0);
    h.click(game->Image4);
    ASSERT_FALSE(h.rt().isLoaded<Form1>());
    ASSERT_NE(h.rt().find<Form2>(), nullptr);
  }

  ReadOnceShrunk files;
  FreshHandles fresh{files};
  TrackedPictures data{fresh};
  // The art shared as the program shares it: one handle per file while a window holds it,
  // so the art held is the menu's after each game.
  FreshHandles freshArt{files};
  platform::CachedPictureSource artCache{freshArt};
  TrackedPictures art{artCache};
  int liveSequencers = 0;
  platform::MciInterpreter mci{[this] { return std::make_unique<CountedSequencer>(liveSequencers); }};
  support::OpenedUrls opener;
  forms::Harness h{support::servicesOf(TP_PROGRAM_DIR, data, art, mci, opener)};
};

TEST_F(ManyGames, AThousandGamesStartedAndLeftLeaveNothingBehind) {
  const int formsBefore = forms::Runtime::liveForms();
  StartProgram(h.rt());
  playAndLeave(1);
  const Footprint afterOne = footprint();
  EXPECT_EQ(afterOne.forms, formsBefore + 1);  // the menu alone
  EXPECT_EQ(afterOne.sequencers, 1);           // the intro tune, every other device closed
  EXPECT_GT(afterOne.outlineRects, 0);

  const auto start = std::chrono::steady_clock::now();
  for (int game = 2; game <= 1000; ++game) {
    // Both levels, and the first and last picture of each.
    static constexpr int kPictures[] = {1, 7, 8, 24};
    ASSERT_NO_FATAL_FAILURE(playAndLeave(kPictures[game % 4]));
    ASSERT_EQ(footprint(), afterOne) << "after game " << game;
  }
  std::fprintf(
      stderr, "[ reliab  ] 999 games in %lld ms, %zu data and %zu art pictures handed out\n",
      static_cast<long long>(
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count()),
      data.handed(), art.handed());
  EXPECT_GT(data.handed(), 3000u);  // fresh Prevw, Shw and Big handles every game
}

// The game clock left running: TimSmus writes the time of day, each new text counts a
// second. Ten hours at the timers' 15 ms pace is millions of ticks, too slow under the
// sanitizers, so after a first minute at that pace time moves in one-second jumps: every
// armed timer fires once per jump, which is all the count needs to see a new second.
class LongGame : public gametest::GameWindowTest {
 protected:
  void jumpSeconds(int n) {
    for (int i = 0; i < n; ++i) {
      h.clock().set(h.clock().nowMs() + 1000);
      h.rt().runDueTimers();
    }
  }
};

TEST_F(LongGame, TheClockRunForTenHoursHoldsAt36000AndShows600Minutes) {
  Form1& f = startGame(true);
  h.advance(16000);  // the shuffle ends and the clock starts
  ASSERT_EQ(f.Label1.caption(), "Done");
  ASSERT_EQ(f.TimSmus.interval(), 1);
  h.advance(60 * 1000);
  const int atOneMinute = int(forms::lenientParse(f.LbSecs.caption()));
  ASSERT_NEAR(atOneMinute, 60, 1);
  // Hour by hour, the count keeps pace with the time of day until it stops.
  for (int hour = 1; hour <= 11; ++hour) {
    jumpSeconds(hour == 1 ? 3600 - 60 : 3600);
    const int expected = std::min(atOneMinute - 60 + hour * 3600, 36000);
    ASSERT_EQ(forms::lenientParse(f.LbSecs.caption()), expected) << "hour " << hour;
  }
  EXPECT_EQ(f.LbSecs.caption(), "36000");
  EXPECT_EQ(f.LbCount.caption(), "600:00");
  EXPECT_EQ(f.TimSmus.interval(), 1);  // the clock still ticks, the count stays put
  h.advance(5000);
  EXPECT_EQ(f.LbCount.caption(), "600:00");
  EXPECT_TRUE(events.empty());
}

}  // namespace
