// Every caption of every window keeps inside the panel of the window art it lies on, with
// a margin, also with the longest texts a player can meet: in the fonts the windows are
// drawn with (Liberation Sans, DejaVu Sans), and with DejaVu Sans where Liberation is missing.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <cstdio>
#include <string>
#include <vector>

#include "board/form1_game_window.h"
#include "board/level_table.h"
#include "board/module1_board_helpers.h"
#include "chrome/art_panels.h"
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

// The pixels that differ between two pictures of a window, as one rectangle.
QRect differing(const QImage& a, const QImage& b) {
  QRect r;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) r |= QRect(x, y, 1, 1);
  return r;
}

class CaptionFit : public ::testing::Test {
 protected:
  CaptionFit() {
    testApp();
    host.attach(rt);
  }

  // For each visible caption of a shown window: its drawn pixels, seen as what changes
  // when it is hidden, lie inside the window and, for each panel of the art, either
  // inside the panel with a margin or off it altogether.
  void expectCaptionsInside(forms::Form& f) {
    SCOPED_TRACE(f.className());
    QWidget* widget = host.widgetFor(f);
    ASSERT_NE(widget, nullptr);
    const QImage all = widget->grab().toImage();
    const QRect window = QRect(QPoint(0, 0), all.size()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    int checked = 0;
    for (forms::Control* c : f.controls()) {
      if (c->kind() != forms::Kind::Label || !c->visible()) continue;
      auto* label = static_cast<forms::Label*>(c);
      if (label->caption().empty()) continue;
      label->setVisible(false);
      const QRect ink = differing(all, widget->grab().toImage());
      label->setVisible(true);
      if (ink.isEmpty()) continue;  // drawn under another control
      ++checked;
      const std::string what = label->name() + " \"" + label->caption() + "\"";
      EXPECT_TRUE(window.contains(ink)) << what << " reaches the window's edge";
      for (const forms::PixelRect& p : ArtPanels::Of(f.className())) {
        const QRect panel(QPoint(p.left, p.top), QPoint(p.right - 1, p.bottom - 1));
        EXPECT_TRUE(!panel.intersects(ink) || panel.adjusted(kMargin, kMargin, -kMargin, -kMargin).contains(ink))
            << what << " drawn at (" << ink.left() << ", " << ink.top() << ")-(" << ink.right() << ", " << ink.bottom()
            << ") crosses the edge of the panel (" << panel.left() << ", " << panel.top() << ")-(" << panel.right()
            << ", " << panel.bottom() << ")";
      }
    }
    EXPECT_GT(checked, 0);
  }

  static constexpr int kMargin = 2;
  support::GameServices gs;
  forms::SystemClock clock;
  forms::qt::QtHost host;
  forms::Runtime rt{clock, host, gs.services()};
};

}  // namespace

TEST_F(CaptionFit, EveryCaptionKeepsInsideItsPanel) {
  // Run once more with fontconfig told to leave Liberation out (see tests/CMakeLists.txt):
  // then the family named here must be the one drawn.
  const QString family = QFontInfo(QFont("Liberation Sans")).family();
  std::printf("captions in %s\n", qPrintable(family));
  if (!qEnvironmentVariableIsEmpty("TP_CAPTION_FAMILY")) {
    ASSERT_EQ(family.toStdString(), qEnvironmentVariable("TP_CAPTION_FAMILY").toStdString());
  }
  forms::Runtime::Dispatch d(rt);
  Form2& menu = rt.get<Form2>();
  menu.Show();
  expectCaptionsInside(menu);
  for (int i = 0; i < 9; ++i) menu.Image6_Click();  // a Hard picture
  expectCaptionsInside(menu);
  menu.Unload();

  rt.get<Form3>().Show();
  expectCaptionsInside(rt.get<Form3>());
  rt.get<Form3>().Unload();

  for (bool hard : {false, true}) {
    ASSERT_TRUE(PrepareBoard(rt, hard ? "10" : "3", hard ? Levels::kHard : Levels::kNormal));
    Form1& game = rt.get<Form1>();
    game.Show();
    game.LbCount.setCaption("600:00");  // the clock stops at ten hours
    game.LbClicks.setCaption("99999");
    for (const char* status : {"Disordering... Please wait", "Done", "Press here to visit the website...",
                               "Press here to restart the game..."}) {
      game.Label1.setCaption(status);
      expectCaptionsInside(game);
    }
    if (hard) break;  // the dialog over the Normal game
    Form5& done = rt.get<Form5>();
    done.LbCount.setCaption("600:00");
    done.LbClicks.setCaption("99999");
    CheckNewRecord(rt);
    done.Show();
    done.Label2.setVisible(true);
    expectCaptionsInside(done);
    done.Unload();
    game.Unload();
  }
  rt.get<Form1>().Unload();

  // The records: the longest names, descenders and all, the largest counts and times.
  Form4& records = rt.get<Form4>();
  records.Show();
  for (forms::Label* name : {&records.EName1, &records.EName2, &records.HName1, &records.HName2})
    name->setCaption("Wgypjq Wgypjq");
  for (forms::Label* clicks : {&records.EClicks1, &records.EClicks2, &records.HClicks1, &records.HClicks2})
    clicks->setCaption("99999");
  for (forms::Label* time : {&records.ETime1, &records.ETime2, &records.HTime1, &records.HTime2})
    time->setCaption("600:00");
  expectCaptionsInside(records);
}
