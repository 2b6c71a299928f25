#include <gtest/gtest.h>

#include "forms/headless.h"

using namespace forms;

namespace {

// A small window with overlapping controls, a ticker and a counter kept beside them.
class Probe : public Form {
 public:
  explicit Probe(Runtime& rt) : Form(rt, "Probe") {
    setClientSize(3000, 3000);
    Top.place(0, 0, 1500, 1500);
    Under.place(1485, 0, 1500, 1500);
    Tick.every(200);
    Top.onClick = [this] { trace += "T"; };
    Under.onClick = [this] { trace += "U"; };
    Text.onChange = [this] { trace += "c"; };
    Tick.onTimer = [this] {
      ++ticks;
      Text.setCaption(runtime().clock().timeOfDay());
    };
  }
  void Form_Load() override { trace += "L"; }

  Timer Tick{*this, "Tick"};
  Image Top{*this, "Top"};
  Image Under{*this, "Under"};
  Label Text{*this, "Text"};
  std::string trace;
  int ticks = 0;
};

class Dialog : public Form {
 public:
  explicit Dialog(Runtime& rt) : Form(rt, "Dialog") {
    setClientSize(1500, 1500);
    Close.place(0, 0, 600, 300);
    Close.onClick = [this] { Unload(); };
  }
  Label Close{*this, "Close"};
};

// Asks as it loads, before it is shown.
class Asker : public Form {
 public:
  explicit Asker(Runtime& rt) : Form(rt, "Asker") {}
  void Form_Load() override { runtime().askOkCancel("at load", "t"); }
};

}  // namespace

TEST(FormsRuntime, AWindowIsLoadedAtFirstReferenceAndFreshAfterUnload) {
  Harness h;
  Probe& p = h.load<Probe>();
  EXPECT_EQ(p.trace, "L");
  p.trace += "x";
  EXPECT_EQ(&h.load<Probe>(), &p);  // the single instance
  {
    Runtime::Dispatch d(h.rt());
    p.Unload();
    EXPECT_EQ(p.trace, "Lx");  // still valid inside the handler that unloaded it
  }
  EXPECT_FALSE(h.rt().isLoaded<Probe>());
  EXPECT_EQ(h.load<Probe>().trace, "L");
}

TEST(FormsRuntime, ClicksFollowTheStackingOrderAndSkipDisabledControls) {
  Harness h;
  Probe& p = h.load<Probe>();
  p.Show();
  h.clickAt(p, 1490, 10);  // on the overlap strip: the control declared first is on top
  h.clickAt(p, 2000, 10);
  EXPECT_EQ(p.trace, "LTU");
  p.Top.setEnabled(false);
  h.clickAt(p, 1490, 10);  // a disabled control takes the click and drops it
  h.clickAt(p, 100, 100);
  p.Top.setEnabled(true);
  p.setEnabled(false);
  h.clickAt(p, 100, 100);  // nothing of a disabled window takes input
  EXPECT_EQ(p.trace, "LTU");
  p.setEnabled(true);
  p.Top.setVisible(false);
  h.clickAt(p, 1490, 10);  // a hidden control lets the one beneath take it
  EXPECT_EQ(p.trace, "LTUU");
}

TEST(FormsRuntime, ALabelRaisesChangeOnlyWhenItsTextDiffers) {
  Harness h;
  Probe& p = h.load<Probe>();
  p.Text.setCaption("a");
  p.Text.setCaption("a");
  p.Text.setCaption("b");
  EXPECT_EQ(p.trace, "Lcc");
}

TEST(FormsRuntime, TimersRunOnVirtualTimeWithoutBurstsAndStopWithTheirWindow) {
  Harness h;
  Probe& p = h.load<Probe>();
  h.advance(199);
  EXPECT_EQ(p.ticks, 0);
  h.advance(1);
  EXPECT_EQ(p.ticks, 1);
  h.advance(1000);
  EXPECT_EQ(p.ticks, 6);
  EXPECT_EQ(p.trace, "Lcc");  // the first tick, then once when the second turned
  // A clock reading far past several deadlines fires the timer once.
  h.clock().set(h.clock().nowMs() + 5000);
  h.rt().runDueTimers();
  EXPECT_EQ(p.ticks, 7);
  p.Tick.setInterval(1);  // shorter than the runtime's granularity
  h.advance(1000);
  EXPECT_EQ(p.ticks, 7 + 1000 / Runtime::kTimerGranularityMs);
  p.Tick.setInterval(0);
  h.advance(1000);
  EXPECT_EQ(p.ticks, 7 + 1000 / Runtime::kTimerGranularityMs);
  p.Tick.setInterval(200);
  h.load<Probe>().Unload();
  EXPECT_EQ(h.rt().nextDeadline(), -1);
}

TEST(FormsRuntime, AModalWindowBlocksOthersAndTimersGoOn) {
  Harness h;
  Probe& p = h.load<Probe>();
  p.Show();
  int ticksDuringModal = -1;
  h.whenModal([&](Form& f) {
    auto& d = static_cast<Dialog&>(f);
    h.clickAt(p, 100, 100);  // the window beneath takes no input
    h.advance(1000);
    ticksDuringModal = p.ticks;
    h.click(d.Close);
  });
  h.load<Dialog>().ShowModal();
  EXPECT_EQ(p.trace.find('T'), std::string::npos);
  EXPECT_EQ(ticksDuringModal, 5);
  EXPECT_FALSE(h.rt().isLoaded<Dialog>());
  EXPECT_EQ(h.host().modals, std::vector<std::string>{"Dialog"});
}

TEST(FormsRuntime, EndUnloadsEveryWindowAndQuits) {
  Harness h;
  h.load<Probe>();
  h.load<Dialog>();
  h.rt().end(0);
  EXPECT_EQ(h.host().quitCode, 0);
  EXPECT_TRUE(h.rt().loadedForms().empty());
  EXPECT_EQ(Runtime::liveForms(), 0);
}

TEST(FormsRuntime, ACloseFromTheDesktopTakesTheWindowsWayOutOnlyWhenItTakesInput) {
  Harness h;
  Probe& p = h.load<Probe>();
  h.requestClose(p);  // not shown yet
  p.Show();
  h.requestClose(p);  // no way out: refused
  p.onCloseRequest = [&p] { p.trace += "X"; };
  h.requestClose(p);
  EXPECT_EQ(p.trace, "LX");

  Dialog& d = h.load<Dialog>();
  d.onCloseRequest = [&d] { d.Unload(); };
  h.whenModal([&](Form& f) {
    h.requestClose(p);  // behind the modal window
    h.requestClose(f);
  });
  d.ShowModal();
  EXPECT_FALSE(h.rt().isLoaded<Dialog>());
  EXPECT_EQ(p.trace, "LX");
  p.setEnabled(false);
  h.requestClose(p);
  EXPECT_EQ(p.trace, "LX");
}

TEST(FormsRuntime, QuestionsAndMessagesBelongToTheShownWindowWhoseHandlerAsked) {
  Harness h;
  for (int i = 0; i < 4; ++i) h.answer(kOK);
  h.load<Asker>().Unload();  // asked as nobody's
  Probe& p = h.load<Probe>();
  p.Show();
  p.Top.onClick = [&] {
    h.rt().askOkCancel("from a click", "t");
    h.load<Asker>();  // a window loading inside the click is not shown: the clicked one asks
  };
  p.Tick.onTimer = [&] {
    h.rt().showMessage("from a tick");
    p.Tick.setInterval(0);
  };
  h.clickAt(p, 100, 100);
  h.advance(200);
  h.rt().askOkCancel("from nowhere", "t");
  std::vector<std::string> owners;
  for (const auto& q : h.host().questions) owners.push_back(q.text + ":" + q.owner);
  EXPECT_EQ(owners, (std::vector<std::string>{"at load:", "from a click:Probe", "at load:Probe", "from nowhere:"}));
  EXPECT_EQ(h.host().messageOwners, std::vector<std::string>{"Probe"});
}

TEST(RandomSource, DrawsSpreadEvenWhenReseededWithTheSameReading) {
  Random r;
  int seen[4] = {};
  for (int i = 0; i < 400; ++i) {
    r.mix(12345);  // a frozen clock
    float x = r.next();
    ASSERT_GE(x, 0.0f);
    ASSERT_LT(x, 1.0f);
    ++seen[int(x * 4)];
  }
  for (int q : seen) EXPECT_GT(q, 50);
}

namespace {

// Two time-of-day pollers aligned to the second, a counted 500 ms timer and a fast timer,
// as the game window has them.
class Pollers : public Form {
 public:
  explicit Pollers(Runtime& rt) : Form(rt, "Pollers") {
    Fine.every(1).alignedToSecond();
    Coarse.every(200).alignedToSecond();
    Counted.every(500);
    Fine.onTimer = [this] { FineText.setCaption(runtime().clock().timeOfDay()); };
    Coarse.onTimer = [this] { CoarseText.setCaption(runtime().clock().timeOfDay()); };
    Counted.onTimer = [this] { ++counted; };
    Fast.onTimer = [this] { ++fast; };
    FineText.onChange = [this] { fineChanges.push_back(runtime().clock().nowMs()); };
    CoarseText.onChange = [this] { coarseChanges.push_back(runtime().clock().nowMs()); };
  }
  Timer Fine{*this, "Fine"};
  Timer Coarse{*this, "Coarse"};
  Timer Counted{*this, "Counted"};
  Timer Fast{*this, "Fast"};
  Label FineText{*this, "FineText"};
  Label CoarseText{*this, "CoarseText"};
  std::vector<std::int64_t> fineChanges, coarseChanges;
  int counted = 0, fast = 0;
};

// The distinct deadlines the queue wakes up for in [from, to): each is one wake-up.
int wakeUps(Harness& h, std::int64_t to) {
  int n = 0;
  for (std::int64_t d; (d = h.rt().nextDeadline()) >= 0 && d < to; ++n) {
    h.clock().set(std::max(d, h.clock().nowMs()));
    h.rt().runDueTimers();
  }
  h.clock().set(to);
  return n;
}

}  // namespace

TEST(FormsRuntime, TimersAlignedToTheSecondTickAsItChangesAndShareOneWakeUp) {
  for (bool aligned : {true, false}) {
    SCOPED_TRACE(aligned ? "aligned" : "on their periods");
    Harness h;
    h.clock().tellSeconds(aligned);
    h.advance(130);  // loaded off the whole second
    Pollers& p = h.load<Pollers>();
    h.advance(9500 - 130);
    // The first tick of each runs on its period; after it, each second's change is seen
    // once, at most the margin after the second begins, never later than on the period.
    ASSERT_EQ(p.fineChanges.size(), 10u);
    ASSERT_EQ(p.coarseChanges.size(), 10u);
    EXPECT_EQ(p.fineChanges[0], 130 + Runtime::kTimerGranularityMs);
    EXPECT_EQ(p.coarseChanges[0], 330);
    for (std::size_t i = 1; i < p.fineChanges.size(); ++i) {
      const std::int64_t second = std::int64_t(i) * 1000;
      EXPECT_GE(p.fineChanges[i], second);
      EXPECT_LT(p.fineChanges[i], second + Runtime::kTimerGranularityMs);
      EXPECT_EQ(p.coarseChanges[i], second + (aligned ? Runtime::kSecondMarginMs : 130));
      if (aligned) {
        EXPECT_LE(p.fineChanges[i], second + Runtime::kSecondMarginMs);
      }
    }
    EXPECT_EQ(p.counted, 18);

    // Idle, the aligned pollers ride one wake-up a second beside the counted timer's two.
    const int idle = wakeUps(h, 19500);
    if (aligned)
      EXPECT_EQ(idle, 30);
    else
      EXPECT_GT(idle, 600);

    // A timer that is not aligned keeps its full rate next to them.
    p.Fast.setInterval(1);
    h.advance(1000);
    EXPECT_EQ(p.fast, 1000 / Runtime::kTimerGranularityMs);
  }
}
