// Every window drawn by the Qt view from the built data files, kept as pictures to look
// at (build/artifacts/windows/): each one paints its art, not an empty rectangle.
#include <gtest/gtest.h>

#include <QDir>
#include <QScrollBar>
#include <QTextBrowser>

#include "board/form1_game_window.h"
#include "board/level_table.h"
#include "board/module1_board_helpers.h"
#include "records/form4_records_window.h"
#include "records/form5_completion_dialog.h"
#include "records/record_check.h"
#include "shell/form2_menu_window.h"
#include "shell/form3_help_window.h"
#include "support/game_services.h"
#include "support/qt_app.h"
#include "view/form_widget.h"
#include "view/qt_host.h"

namespace {

// Distinct colours in a grab: a blank window has one or two.
int colours(const QImage& img) {
  QSet<QRgb> seen;
  for (int y = 0; y < img.height(); y += 3)
    for (int x = 0; x < img.width(); x += 3) seen.insert(img.pixel(x, y));
  return int(seen.size());
}

// The game's windows on the Qt view, with the program's own data.
class WindowShots : public ::testing::Test {
 protected:
  WindowShots() {
    testApp();
    host.attach(rt);
  }
  support::GameServices gs;
  forms::SystemClock clock;
  forms::qt::QtHost host;
  forms::Runtime rt{clock, host, gs.services()};
};

}  // namespace

TEST_F(WindowShots, EveryWindowPaintsItsArt) {
  forms::Runtime::Dispatch d(rt);
  const QString dir = QString(TP_PROGRAM_DIR) + "/../artifacts/windows";
  QDir().mkpath(dir);

  auto shoot = [&](forms::Form& f, const char* name) {
    f.Show();
    QApplication::processEvents();
    QImage img = host.widgetFor(f)->grab().toImage();
    img.save(dir + "/" + name + ".png");
    EXPECT_GT(colours(img), 50) << name;
  };

  shoot(rt.get<Form2>(), "menu");
  Form2& menu = rt.get<Form2>();
  for (int i = 0; i < 9; ++i) menu.Image6_Click();  // picture 10, a Hard one
  shoot(menu, "menu-hard");
  ASSERT_TRUE(PrepareBoard(rt, "10", Levels::kHard));
  shoot(rt.get<Form1>(), "game-hard");
  rt.get<Form1>().Unload();
  ASSERT_TRUE(PrepareBoard(rt, "3", Levels::kNormal));
  Form1& game = rt.get<Form1>();
  game.LbCount.setCaption("01:23");
  game.LbClicks.setCaption("42");
  shoot(game, "game-normal");
  Form5& done = rt.get<Form5>();
  done.LbCount.setCaption(game.LbCount.caption());
  done.LbClicks.setCaption(game.LbClicks.caption());
  Module3::CheckNewRecord(rt);
  shoot(done, "completion");
  shoot(rt.get<Form3>(), "help");
  shoot(rt.get<Form4>(), "records");
}

// The help page as a player reads it: the list bullets stand out from the navy page, and the
// scroll bar is the window's dark one, not the platform's light grey.
TEST_F(WindowShots, TheHelpPageReadsInTheGamesColours) {
  forms::Runtime::Dispatch d(rt);
  Form3& help = rt.get<Form3>();
  help.Show();
  QApplication::processEvents();
  auto* page = host.widgetFor(help)->findChild<QTextBrowser*>();
  ASSERT_NE(page, nullptr);

  QTextCursor item = page->document()->find("pictures 1 to 7");
  ASSERT_FALSE(item.isNull()) << "the list of levels is not on the page";
  item.movePosition(QTextCursor::StartOfBlock);
  page->setTextCursor(item);
  page->ensureCursorVisible();
  QApplication::processEvents();
  const QRect line = page->cursorRect(item);
  const QImage view = page->viewport()->grab().toImage();
  int bulletPixels = 0;
  for (int y = std::max(0, line.top()); y <= std::min(view.height() - 1, line.bottom()); ++y)
    for (int x = 0; x < line.left(); ++x)
      if (qGray(view.pixel(x, y)) > 150) ++bulletPixels;
  EXPECT_GE(bulletPixels, 4) << "no light bullet left of the list item";

  QScrollBar* bar = page->verticalScrollBar();
  ASSERT_TRUE(bar->isVisible()) << "the page fits the view: nothing to scroll";
  const QImage groove = bar->grab().toImage();
  int dark = 0;
  for (int y = 0; y < groove.height(); ++y)
    for (int x = 0; x < groove.width(); ++x)
      if (qGray(groove.pixel(x, y)) < 60) ++dark;
  EXPECT_GT(dark, groove.width() * groove.height() / 2) << "a light scroll bar";
}
