// The Qt view on the offscreen platform: a shown form becomes a frameless widget of its
// size, painted from its controls bottom first, and real mouse events reach the runtime's
// hit-testing; drags, close requests and the game's questions as a desktop delivers them.
#include <dirent.h>
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>
#include <fstream>
#include <functional>
#include <optional>
#include <vector>

#include "support/qt_app.h"
#include "view/font_warmup.h"
#include "view/form_widget.h"
#include "view/message_dialog.h"
#include "view/qt_host.h"
#include "view/start_messages.h"

using namespace forms;

namespace {

class Board : public Form {
 public:
  explicit Board(Runtime& rt) : Form(rt, "Board") {
    setClientSize(100 * kTwipsPerPixel, 80 * kTwipsPerPixel);
    setPicture(solidPicture(100, 80, 0x0000FF));  // blue background
    Top.place(0, 0, 30 * kTwipsPerPixel, 30 * kTwipsPerPixel).withPicture(solidPicture(30, 30, 0xFF0000));
    Under.place(20 * kTwipsPerPixel, 0, 30 * kTwipsPerPixel, 30 * kTwipsPerPixel)
        .withPicture(solidPicture(30, 30, 0x00FF00));
    Top.onClick = [this] { clicks += "T"; };
    Under.onClick = [this] { clicks += "U"; };
  }
  void Form_Load() override {
    Outline o{{0, 0, 100, 40}, {0, 40, 50, 80}};
    setOutline(o);
  }
  Image Top{*this, "Top"};
  Image Under{*this, "Under"};
  std::string clicks;
};

}  // namespace

namespace {

// A large window with a rounded outline of one rectangle a row: an opaque background, a
// see-through overlay (a hole in it), and a small partly transparent badge.
class Layers : public Form {
 public:
  explicit Layers(Runtime& rt) : Form(rt, "Layers") {
    setClientSize(700 * kTwipsPerPixel, 500 * kTwipsPerPixel);
    setPicture(solidPicture(700, 500, 0x102030));
    std::vector<std::uint32_t> overlay(std::size_t(700) * 500, 0xFFC08040u);
    for (int y = 100; y < 200; ++y)
      for (int x = 100; x < 300; ++x) overlay[std::size_t(y) * 700 + x] = 0;  // the hole
    Over.place(0, 0, 700 * kTwipsPerPixel, 500 * kTwipsPerPixel).withPicture(makePicture(700, 500, overlay));
    Badge.place(600 * kTwipsPerPixel, 400 * kTwipsPerPixel, 20 * kTwipsPerPixel, 20 * kTwipsPerPixel)
        .withPicture(makePicture(20, 20, std::vector<std::uint32_t>(400, 0x80FFFFFFu)));
    Shrunk.place(400 * kTwipsPerPixel, 250 * kTwipsPerPixel, 150 * kTwipsPerPixel, 100 * kTwipsPerPixel)
        .stretched()
        .withPicture(solidPicture(240, 180, 0x00FF00));
  }
  void Form_Load() override {
    Outline rows;
    for (int y = 0; y < 500; ++y) {
      const int inset = std::max(0, 40 - std::min(y, 499 - y));
      rows.push_back({inset, y, 700 - inset, y + 1});
    }
    setOutline(rows);
  }
  Image Badge{*this, "Badge"};
  Image Shrunk{*this, "Shrunk"};
  Image Over{*this, "Over"};
};

int pooledThreads() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d)) {
      std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
      std::string name;
      if (std::getline(comm, name) && name == "Thread (pooled)") ++n;
    }
    closedir(d);
  }
  return n;
}

// A runtime on the real clock with the Qt view attached, nothing loaded yet.
class QtView : public ::testing::Test {
 protected:
  QtView() {
    testApp();
    host.attach(rt);
  }
  SystemClock clock;
  qt::QtHost host;
  Runtime rt{clock, host, {}};
};

}  // namespace

// Opaque and see-through pictures are drawn by plain copies, one rectangle of the region at
// a time, unclipped by the outline, and a stretched picture is scaled once: blending or
// scaling a picture this large, or drawing it under a clip of many rectangles, would have
// the paint engine start a pool of threads (and keep them for half a minute).
TEST_F(QtView, LargePicturesDrawRightWithoutStartingThreads) {
  Runtime::Dispatch d(rt);
  Layers& f = rt.get<Layers>();
  EXPECT_EQ(f.picture()->alpha, Alpha::kOpaque);
  EXPECT_EQ(f.Over.picture()->alpha, Alpha::kSeeThrough);
  EXPECT_EQ(f.Badge.picture()->alpha, Alpha::kPartial);
  const int before = pooledThreads();
  f.Show();
  qt::FormWidget* w = host.widgetFor(f);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  w->repaint();  // through the window's own backing store, as on screen
  w->repaint(QRegion(0, 0, 300, 400) + QRegion(350, 50, 300, 400));  // two areas at once
  EXPECT_EQ(pooledThreads(), before);
  const QImage img = w->grab().toImage();
  EXPECT_EQ(img.pixelColor(50, 50), QColor(0xC0, 0x80, 0x40));    // the overlay
  EXPECT_EQ(img.pixelColor(150, 150), QColor(0x10, 0x20, 0x30));  // through its hole
  const QColor badge = img.pixelColor(610, 410);                  // half white over the overlay
  EXPECT_NEAR(badge.red(), (0xC0 + 0xFF) / 2, 2);
  EXPECT_NEAR(badge.blue(), (0x40 + 0xFF) / 2, 2);
  EXPECT_EQ(img.pixelColor(475, 300), QColor(0, 255, 0));  // the shrunk picture
  EXPECT_EQ(img.pixelColor(560, 350), QColor(0xC0, 0x80, 0x40));
  f.Unload();
}

namespace {

// A timer that turns a square red: first it queues a marker for the event loop, then
// changes the square and, when asked, tells something in a modal box.
class Blinker : public Form {
 public:
  explicit Blinker(Runtime& rt) : Form(rt, "Blinker") {
    setClientSize(40 * kTwipsPerPixel, 40 * kTwipsPerPixel);
    setPicture(solidPicture(40, 40, 0x0000FF));
    Square.place(0, 0, 20 * kTwipsPerPixel, 20 * kTwipsPerPixel).withPicture(solidPicture(20, 20, 0x00FF00));
    Tick.onTimer = [this] {  // armed by the test
      Tick.setInterval(0);
      QTimer::singleShot(0, [this] { order += "loop "; });
      Square.setPicture(solidPicture(20, 20, 0xFF0000));
      if (beforeTelling) {
        beforeTelling();
        runtime().showMessage("Turned red.", "Blinker");
      }
    };
  }
  Image Square{*this, "Square"};
  Timer Tick{*this, "Tick"};
  std::string order;
  std::function<void()> beforeTelling;  // set: the timer tells of the change
};

// Counts the paints of one widget into the form's record of what happened.
class PaintCounter : public QObject {
 public:
  PaintCounter(QWidget* w, std::string& order) : order_(order) { w->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      ++paints;
      order_ += "paint ";
    }
    return false;
  }

 private:
  std::string& order_;
};

}  // namespace

// What a timer changes is painted as its wake-up ends, before the event loop runs anything
// it had waiting (a paint left to the loop would wake it once more); a modal box the timer
// opens paints it while it waits.
TEST_F(QtView, WhatATimerChangesIsPaintedAtOnceOrByTheModalLoopItOpens) {
  for (bool tell : {false, true}) {
    Runtime::Dispatch d(rt);
    Blinker& f = rt.get<Blinker>();
    f.Show();
    qt::FormWidget* w = host.widgetFor(f);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QTest::qWait(20);  // the first paint is done
    PaintCounter counter(w, f.order);
    bool paintedWhileTold = false;
    if (tell) {
      // From within the box's loop: the change is painted without the timer's wake-up ending.
      f.beforeTelling = [&] {
        QTimer::singleShot(0, [&] {
          paintedWhileTold = QTest::qWaitFor([&] { return counter.paints > 0; }, 2000);
          if (QWidget* box = QApplication::activeModalWidget()) QTest::keyClick(box, Qt::Key_Escape);
        });
      };
    }
    f.order.clear();
    f.Tick.setInterval(10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.order.find("loop") != std::string::npos; }, 2000));
    if (tell) {
      EXPECT_TRUE(paintedWhileTold);
    } else {
      EXPECT_EQ(f.order, "paint loop ");
    }
    EXPECT_EQ(w->grab().toImage().pixelColor(10, 10), QColor(255, 0, 0));
    f.Unload();
  }
}

TEST_F(QtView, ShowsAShapedFramelessWindowPaintedInStackingOrder) {
  Runtime::Dispatch d(rt);
  Board& b = rt.get<Board>();
  b.Show();
  qt::FormWidget* w = host.widgetFor(b);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->size(), QSize(100, 80));
  EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
  ASSERT_NE(w->windowHandle(), nullptr);
  EXPECT_TRUE(w->windowHandle()->mask().contains(QPoint(90, 10)));
  EXPECT_FALSE(w->windowHandle()->mask().contains(QPoint(90, 70)));

  QImage img = w->grab().toImage();
  EXPECT_EQ(img.pixelColor(10, 10), QColor(255, 0, 0));  // the upper image
  EXPECT_EQ(img.pixelColor(25, 10), QColor(255, 0, 0));  // where they overlap, still the upper one
  EXPECT_EQ(img.pixelColor(45, 10), QColor(0, 255, 0));
  EXPECT_EQ(img.pixelColor(80, 60), QColor(0, 0, 255));  // background

  for (QPoint p : {QPoint(25, 10), QPoint(45, 10)}) {
    QTest::mousePress(w, Qt::LeftButton, {}, p);
    QTest::mouseRelease(w, Qt::LeftButton, {}, p);
  }
  EXPECT_EQ(b.clicks, "TU");
  b.Unload();
  EXPECT_EQ(host.widgetFor(b), nullptr);
}

namespace {

// A window wider than its picture, the picture given by the test.
class Backdrop : public Form {
 public:
  explicit Backdrop(Runtime& rt) : Form(rt, "Backdrop") { setClientSize(60 * kTwipsPerPixel, 40 * kTwipsPerPixel); }
};

}  // namespace

// The window's own colour shows wherever its picture leaves it: beside a picture smaller
// than the window and through a see-through one, on a whole paint and on a small one.
TEST_F(QtView, TheWindowsColourShowsWhereItsPictureLeavesIt) {
  const QColor window(0xD4, 0xD0, 0xC8), blue(0, 0, 0xFF);
  std::vector<std::uint32_t> holed(std::size_t(60) * 40, 0xFF0000FFu);
  for (int x = 0; x < 60; ++x) holed[std::size_t(20) * 60 + x] = 0;  // a clear row
  struct Case {
    const char* name;
    Picture picture;
    QPoint bare;  // where the window's colour shows
  } cases[] = {
      {"smaller", solidPicture(40, 40, 0x0000FF), {50, 20}},
      {"see-through", makePicture(60, 40, holed), {30, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime::Dispatch d(rt);
    Backdrop& f = rt.get<Backdrop>();
    f.setPicture(c.picture);
    f.Show();
    qt::FormWidget* w = host.widgetFor(f);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    for (const QRect& area : {w->rect(), QRect(c.bare - QPoint(2, 2), QSize(5, 5)), QRect(8, 8, 5, 5)}) {
      QImage img(w->size(), QImage::Format_RGB32);
      img.fill(Qt::magenta);
      w->render(&img, area.topLeft(), area);
      if (area.contains(c.bare)) {
        EXPECT_EQ(img.pixelColor(c.bare), window);
      }
      if (area.contains(10, 10)) {
        EXPECT_EQ(img.pixelColor(10, 10), blue);
      }
    }
    f.Unload();
  }
}

TEST_F(QtView, AWindowIsMadeWhereItOpensCentredOrAtItsScreenPlace) {
  Runtime::Dispatch d(rt);
  Board& b = rt.get<Board>();
  b.Show();  // centred by default
  qt::FormWidget* w = host.widgetFor(b);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->windowHandle(), nullptr);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(w->pos(), screen.center() - QPoint(50, 40));
  EXPECT_EQ(w->windowHandle()->position(), w->pos());
  b.Unload();

  Board& placed = rt.get<Board>();
  placed.centered = false;
  placed.screenLeft = 30 * kTwipsPerPixel;
  placed.screenTop = 20 * kTwipsPerPixel;
  placed.Show();
  w = host.widgetFor(placed);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowHandle()->position(), QPoint(30, 20));
}

namespace {

// A window with a title strip that drags it (on every mouse move with the left button, as
// the game's strips ask) and a button whose click asks the game's question.
class Strip : public Form {
 public:
  explicit Strip(Runtime& rt) : Form(rt, "Strip") {
    setClientSize(300 * kTwipsPerPixel, 200 * kTwipsPerPixel);
    Title.place(0, 0, 300 * kTwipsPerPixel, 20 * kTwipsPerPixel);
    Ask.place(0, 100 * kTwipsPerPixel, 50 * kTwipsPerPixel, 50 * kTwipsPerPixel);
    Title.onMouseMove = [this](int button, int, float, float) {
      if (button == kLeftButton) beginSystemMove();
    };
    Ask.onClick = [this] { answer = runtime().askOkCancel("Do you really want to quit?", title); };
  }
  Image Title{*this, "Title"};
  Image Ask{*this, "Ask"};
  std::string title = "Tessaly - Puzzle 1.0";
  MsgBoxResult answer{};
};

class QtDesktop : public QtView {
 protected:
  QtDesktop() {
    Runtime::Dispatch d(rt);
    strip = &rt.get<Strip>();
    strip->Show();
    w = host.widgetFor(*strip);
    w->move(100, 100);
  }
  // A mouse event as the window system delivers it, at a point of the window.
  void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  void press(QPoint at) { send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
  void dragTo(QPoint at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
  void hover(QPoint at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
  void release(QPoint at) { send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }

  // Runs `inspect` on the modal box once it is up, from within its loop.
  void whenBoxShows(std::function<void(qt::MessageDialog&)> inspect) {
    QTimer::singleShot(0, [inspect] {
      auto* box = qobject_cast<qt::MessageDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr) << "no modal box";
      inspect(*box);
    });
  }

  Strip* strip = nullptr;
  qt::FormWidget* w = nullptr;
};

}  // namespace

TEST_F(QtDesktop, ADragStartsOneSystemMovePerPressOfTheLeftButton) {
  int moves = 0;
  host.setSystemMove([&](QWidget&) {
    ++moves;
    return true;
  });
  press({50, 5});
  for (int x : {51, 60, 80}) dragTo({x, 6});  // each move asks again: one move for the press
  release({80, 6});
  dragTo({90, 6});  // a button state with no press on this window behind it
  EXPECT_EQ(moves, 1);
  press({50, 5});
  dragTo({52, 6});
  release({52, 6});
  EXPECT_EQ(moves, 2);
  press({20, 120});  // pressed elsewhere, then dragged across the strip
  dragTo({20, 5});
  release({20, 5});
  EXPECT_EQ(moves, 2);
  EXPECT_EQ(w->pos(), QPoint(100, 100)) << "the window system moves the window, not the view";
}

TEST_F(QtDesktop, WithoutAWindowManagerTheWindowFollowsThePointerAndStaysWhereDropped) {
  host.setSystemMove([](QWidget&) { return false; });
  const QPoint grab(50, 5), grabGlobal = w->mapToGlobal(grab);
  press(grab);
  for (QPoint by : {QPoint(1, 1), QPoint(40, 30), QPoint(-25, 200)}) {
    QMouseEvent e(QEvent::MouseMove, QPointF(w->mapFromGlobal(grabGlobal + by)), QPointF(grabGlobal + by), Qt::NoButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
    EXPECT_EQ(w->pos(), QPoint(100, 100) + by) << "the grabbed point stays under the pointer";
  }
  release(grab);
  const QPoint dropped = w->pos();
  hover({0, 0});
  hover({290, 190});
  EXPECT_EQ(w->pos(), dropped);
  // A release that never arrived: the next move without the button ends the drag.
  press(grab);
  dragTo({60, 5});
  hover({200, 150});
  hover({10, 10});
  EXPECT_EQ(w->pos(), dropped + QPoint(10, 0));
}

TEST_F(QtDesktop, ACloseFromTheDesktopRunsTheWindowsWayOutOnceTheEventIsDone) {
  int closes = 0;
  strip->onCloseRequest = [&] { ++closes; };
  w->close();
  EXPECT_EQ(closes, 0) << "not inside the close event";
  QCoreApplication::processEvents();
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(w->isVisible()) << "the way out decides whether the window goes";
  strip->onCloseRequest = [&] { strip->Unload(); };
  w->close();
  QCoreApplication::processEvents();
  EXPECT_FALSE(rt.isLoaded<Strip>());
}

TEST_F(QtDesktop, TheQuestionIsAModalBoxOfTheAskingWindowCentredOnItWithItsWholeTitle) {
  strip->title = "Tessaly - Puzzle 1.0 with a title longer than any short question";
  bool inspected = false;
  whenBoxShows([&](qt::MessageDialog& box) {
    inspected = true;
    EXPECT_EQ(box.parentWidget(), w);
    EXPECT_TRUE(box.isModal());
    EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint) << "no window manager buttons";
    EXPECT_EQ(box.windowTitle().toStdString(), strip->title);
    EXPECT_GE(box.titleStrip().width(), QFontMetrics(box.font()).horizontalAdvance(box.windowTitle()) + 16);
    EXPECT_LE((box.geometry().center() - w->geometry().center()).manhattanLength(), 2);
    QList<QString> captions;
    for (QPushButton* b : box.findChildren<QPushButton*>()) captions << b->text();
    EXPECT_EQ(captions, (QList<QString>{"OK", "Cancel"}));
    EXPECT_TRUE(box.okButton()->isDefault());
    box.okButton()->click();
  });
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(25, 125));
  EXPECT_TRUE(inspected);
  EXPECT_EQ(strip->answer, kOK);
}

TEST_F(QtDesktop, TheQuestionsAnswers) {
  struct Case {
    const char* how;
    std::function<void(qt::MessageDialog&)> act;
    MsgBoxResult answer;
  };
  const Case cases[] = {
      {"Enter", [](qt::MessageDialog& b) { QTest::keyClick(&b, Qt::Key_Return); }, kOK},
      {"Escape", [](qt::MessageDialog& b) { QTest::keyClick(&b, Qt::Key_Escape); }, kCancel},
      {"Cancel", [](qt::MessageDialog& b) { b.cancelButton()->click(); }, kCancel},
      {"closed", [](qt::MessageDialog& b) { b.close(); }, kCancel},
  };
  for (const Case& c : cases) {
    strip->answer = MsgBoxResult{};
    whenBoxShows(c.act);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(25, 125));
    EXPECT_EQ(strip->answer, c.answer) << c.how;
  }
}

TEST_F(QtDesktop, AMessageHasOnlyOkAndWithNoWindowShownSitsMidScreen) {
  bool inspected = false;
  whenBoxShows([&](qt::MessageDialog& box) {
    inspected = true;
    EXPECT_EQ(box.parentWidget(), nullptr);
    EXPECT_EQ(box.cancelButton(), nullptr);
    EXPECT_EQ(box.findChildren<QPushButton*>().size(), 1);
    EXPECT_EQ(box.windowTitle(), "Tessaly Puzzle");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((box.geometry().center() - screen.center()).manhattanLength(), 2);
    QTest::keyClick(&box, Qt::Key_Escape);
  });
  rt.showMessage("The picture file X is missing or cannot be read.", "Tessaly Puzzle");
  EXPECT_TRUE(inspected);
}

namespace {

class PageForm : public Form {
 public:
  explicit PageForm(Runtime& rt) : Form(rt, "PageForm") {
    setClientSize(200 * kTwipsPerPixel, 120 * kTwipsPerPixel);
    Page.place(0, 0, 200 * kTwipsPerPixel, 120 * kTwipsPerPixel);
  }
  HtmlView Page{*this, "Page"};
};

}  // namespace

// The view has no colours of the game's own: the message box and the HTML view take the
// ones the program hands in.
TEST(QtViewLook, TheMessageBoxAndThePageTakeTheColoursTheProgramHandsIn) {
  testApp();
  Services services;
  services.look.panel = 0x224466, services.look.stripLeft = 0x0000FF, services.look.page = 0x335577;
  SystemClock clock;
  qt::QtHost host;
  Runtime rt{clock, host, services};
  host.attach(rt);
  const auto at = [](QWidget& widget, QPoint point) { return widget.grab().toImage().pixelColor(point); };

  bool inspected = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<qt::MessageDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr) << "no modal box";
    inspected = true;
    EXPECT_EQ(at(*box, QPoint(3, box->height() - 3)), QColor(0x66, 0x44, 0x22));
    const QColor stripStart = at(*box, QPoint(2, box->titleStrip().center().y()));  // a gradient: nearly
    EXPECT_GE(stripStart.red(), 0xF0);
    EXPECT_LE(stripStart.green() + stripStart.blue(), 0x10);
    box->reject();
  });
  rt.showMessage("A message", "A title");
  EXPECT_TRUE(inspected);

  Runtime::Dispatch d(rt);
  PageForm& form = rt.get<PageForm>();
  form.Show();
  form.Page.navigate("nowhere.html");
  auto* page = host.widgetFor(form)->findChild<QTextBrowser*>();
  ASSERT_NE(page, nullptr);
  page->ensurePolished();
  EXPECT_EQ(at(*page, QPoint(page->width() / 2, page->height() - 4)), QColor(0x77, 0x55, 0x33));
}

namespace {

class NameForm : public Form {
 public:
  explicit NameForm(Runtime& rt) : Form(rt, "NameForm") {
    setClientSize(200 * kTwipsPerPixel, 40 * kTwipsPerPixel);
    Name.place(0, 0, 150 * kTwipsPerPixel, 20 * kTwipsPerPixel).limit(13);
  }
  TextBox Name{*this, "Name"};
};

}  // namespace

TEST_F(QtView, ATextBoxTakesOneLineOfAtMostItsLimitInLettersAndShowsWhatItHolds) {
  Runtime::Dispatch d(rt);
  NameForm& f = rt.get<NameForm>();
  f.Show();
  auto* edit = host.widgetFor(f)->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);

  const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");  // two UTF-16 units
  const struct {
    QString pasted;
    QString kept;
  } cases[] = {
      {smile.repeated(14), smile.repeated(13)},
      {"Ann\r\nLee\nX" + QString(QChar::LineSeparator) + "Y", "Ann Lee X Y"},
      {"abcdefghijkl" + smile + "z", "abcdefghijkl" + smile},
      {"abcdefghijklm" + smile, "abcdefghijklm"},
      // Controls become blanks, direction overrides go before the limit is counted.
      {QString::fromUtf8("\x01"
                         "Ann\x1B\vB\f\xC2\x85"
                         "C"),
       " Ann  B  C"},
      {QString::fromUtf8("\xE2\x80\xAE"
                         "bob\xE2\x81\xA6"
                         "abcdefghij\xE2\x81\xA9"),
       "bobabcdefghij"},
  };
  for (const auto& c : cases) {
    edit->clear();
    edit->insert(c.pasted);  // as a paste does
    EXPECT_EQ(edit->text(), c.kept) << c.pasted.toStdString();
    EXPECT_EQ(f.Name.text(), c.kept.toStdString());
  }

  // Typing into a full box changes nothing; typing within the limit is taken as typed.
  edit->clear();
  QTest::keyClicks(edit, "Ann");
  edit->insert(smile.repeated(10));
  QTest::keyClicks(edit, "z");
  EXPECT_EQ(edit->text(), "Ann" + smile.repeated(10));
  EXPECT_EQ(f.Name.text(), ("Ann" + smile.repeated(10)).toStdString());
  edit->setCursorPosition(1);
  edit->backspace();
  edit->insert(QString::fromUtf8("\xC3\xA9"));
  EXPECT_EQ(f.Name.text(), ("\xC3\xA9nn" + smile.repeated(10)).toStdString());

  // A paste in the middle: the cursor stays just after what was pasted.
  edit->clear();
  QTest::keyClicks(edit, "Anna");
  edit->setCursorPosition(2);
  edit->insert(
      QString::fromUtf8("\xE2\x80\xAE"
                        "x\ty"));
  EXPECT_EQ(edit->text(), "Anx yna");
  EXPECT_EQ(edit->cursorPosition(), 5);
  EXPECT_EQ(f.Name.text(), "Anx yna");
  f.Unload();
}

TEST(FontWarmUp, EndsWhetherTheToolkitStartedOrNot) {
  { forms::qt::FontWarmUp unused; }  // a program that ends before its application object
  {
    forms::qt::FontWarmUp begun;
    begun.begin();
  }
  {
    forms::qt::FontWarmUp ended;
    ended.finish();
    const auto list = ended.toolkitStarted();  // nothing was read: nothing to wait for
  }
  testApp();
  forms::qt::FontWarmUp fonts;
  {
    const auto list = fonts.toolkitStarted();
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
  }
  fonts.finish();  // once more: nothing is left to wait for
}

namespace {

std::vector<QString>* said = nullptr;
void capture(QtMsgType, const QMessageLogContext&, const QString& text) { said->push_back(text); }

}  // namespace

// While the toolkit starts, what it says waits; once it has started, all of it is said, in
// order, and later messages go straight on. (Its giving up is tested on the real program.)
TEST(StartMessages, WhatTheToolkitSaysWhileStartingIsSaidOnceItHasStarted) {
  std::vector<QString> lines;
  said = &lines;
  const QtMessageHandler before = qInstallMessageHandler(capture);
  {
    bool asked = false;
    qt::StartMessages start("tp", [&] {
      asked = true;
      return std::optional<std::string>();
    });
    qWarning("one");
    qInfo("two");
    EXPECT_TRUE(lines.empty());
    start.release();
    EXPECT_EQ(lines, (std::vector<QString>{"one", "two"}));
    qWarning("three");
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_FALSE(asked) << "the desktop is asked about only when the toolkit gives up";
  }
  qInstallMessageHandler(before);
  said = nullptr;
}
