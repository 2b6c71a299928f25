// The Qt view on the offscreen platform: a shown form becomes a frameless widget of its
// size, painted from its controls bottom first, and real mouse events reach the runtime's
// hit-testing.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include "forms/qt/form_widget.h"
#include "forms/qt/qt_host.h"
#include "support/qt_app.h"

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

TEST(QtView, ShowsAShapedFramelessWindowPaintedInStackingOrder) {
  testApp();
  SystemClock clock;
  qt::QtHost host;
  Runtime rt(clock, host, {});
  host.attach(rt);
  Runtime::Dispatch d(rt);
  Board& b = rt.get<Board>();
  b.Show();
  qt::FormWidget* w = host.widgetFor(b);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->size(), QSize(100, 80));
  EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(w->mask().contains(QPoint(90, 10)));
  EXPECT_FALSE(w->mask().contains(QPoint(90, 70)));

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

class NameForm : public Form {
 public:
  explicit NameForm(Runtime& rt) : Form(rt, "NameForm") {
    setClientSize(200 * kTwipsPerPixel, 40 * kTwipsPerPixel);
    Name.place(0, 0, 150 * kTwipsPerPixel, 20 * kTwipsPerPixel).limit(13);
  }
  TextBox Name{*this, "Name"};
};

}  // namespace

TEST(QtView, ATextBoxTakesOneLineOfAtMostItsLimitInLettersAndShowsWhatItHolds) {
  testApp();
  SystemClock clock;
  qt::QtHost host;
  Runtime rt(clock, host, {});
  host.attach(rt);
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
  f.Unload();
}
