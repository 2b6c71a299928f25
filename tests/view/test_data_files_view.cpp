// The data files as the Qt view shows them: a help page that is a pipe, an endless file or
// too large gives the missing-page text at once; from a program folder whose name holds a
// backslash or a byte that is not UTF-8 the page shows with its pictures; window art larger
// than its window is cut to the window for its outline and its paint.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QPainter>
#include <QRegion>
#include <QTextBrowser>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/data_file.h"
#include "shell/form2_menu_window.h"
#include "shell/form3_help_window.h"
#include "support/game_services.h"
#include "support/qt_app.h"
#include "support/temp_folder.h"
#include "view/form_widget.h"
#include "view/qt_host.h"

namespace fs = std::filesystem;

namespace {

// The game on the Qt view over a program folder.
struct Game {
  explicit Game(const std::string& folder) : rt{clock, host, gs.services(folder)} { host.attach(rt); }
  support::GameServices gs;
  forms::SystemClock clock;
  forms::qt::QtHost host;
  forms::Runtime rt;
};

long peakKilobytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

class DataFilesView : public ::testing::Test {
 protected:
  DataFilesView() { testApp(); }
  void SetUp() override {
    if (!fs::exists(fs::path(TP_PROGRAM_DIR) / "Data" / "html")) GTEST_SKIP() << "the data files are not built";
  }

  // A program folder named `name` holding a copy of the built data files.
  std::string folderNamed(const std::string& name) {
    const fs::path folder = fs::path(temp.path()) / name;
    fs::create_directories(folder);
    fs::copy(fs::path(TP_PROGRAM_DIR) / "Data", folder / "Data", fs::copy_options::recursive);
    return folder.string();
  }

  static QTextBrowser* openHelp(Game& g) {
    forms::Runtime::Dispatch d(g.rt);
    Form3& help = g.rt.get<Form3>();
    help.Show();
    QApplication::processEvents();
    return g.host.widgetFor(help)->findChild<QTextBrowser*>();
  }

  support::TempFolder temp{"tp-view-data"};
};

}  // namespace

TEST_F(DataFilesView, AHelpPageThatIsAPipeAnEndlessFileOrTooLargeIsMissingAtOnce) {
  const std::string folder = folderNamed("prog");
  const fs::path page = fs::path(folder) / "Data" / "html" / "help.html";
  const struct {
    const char* name;
    void (*make)(const fs::path&);
  } cases[] = {
      {"a named pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
      {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
      {"a file past the bound",
       [](const fs::path& p) {
         std::ofstream(p) << "<p>";
         fs::resize_file(p, platform::kMaxPageBytes + 1);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(page);
    c.make(page);
    const long before = peakKilobytes();
    const auto start = std::chrono::steady_clock::now();
    Game g(folder);
    QTextBrowser* view = openHelp(g);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_LT(peakKilobytes() - before, 64 * 1024) << "kilobytes more at the peak";
    ASSERT_NE(view, nullptr);
    const std::string shown = view->toPlainText().toStdString();
    EXPECT_NE(shown.find("The help page could not be found:"), std::string::npos) << shown;
    EXPECT_NE(shown.find(page.string()), std::string::npos) << "names the file on disk: " << shown;
  }
}

// Qt cannot name a file whose path is not UTF-8: the page and its pictures are read by us.
TEST_F(DataFilesView, FromAFolderNamedWithABackslashOrNotInUtf8ThePageShowsWithItsPictures) {
  for (const char* name : {"my\\games", "jeux-\xe9t\xe9"}) {
    SCOPED_TRACE(name);
    Game g(folderNamed(name));
    QTextBrowser* view = openHelp(g);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->document()->find("pictures 1 to 7").isNull()) << view->toPlainText().toStdString();
    const QVariant icon = view->document()->resource(QTextDocument::ImageResource, QUrl("img/play.png"));
    EXPECT_FALSE(icon.value<QImage>().isNull()) << "the page's relative picture";
  }
}

// Art of 2048 x 2048 pixels whose top left corner is the menu's own art, white around it
// within the window's reach and striped beyond: the window looks and is shaped as with the
// art of its size.
TEST_F(DataFilesView, WindowArtLargerThanItsWindowIsCutToTheWindow) {
  const std::string right = folderNamed("right");
  const std::string large = folderNamed("large");
  const QString art = QString::fromStdString(large + "/Data/Skin/Form2.png");
  const QImage own(art);
  ASSERT_FALSE(own.isNull());
  QImage big(2048, 2048, QImage::Format_RGB32);
  big.fill(Qt::white);
  {
    QPainter p(&big);
    for (int x = 0; x < 2048; x += 8) p.fillRect(x, 0, 4, 2048, Qt::red);
    p.fillRect(0, 0, 400, 400, Qt::white);
    p.drawImage(0, 0, own);
  }
  ASSERT_TRUE(big.save(art, "PNG"));

  auto shot = [](const std::string& folder, QRegion& outline) {
    Game g(folder);
    forms::Runtime::Dispatch d(g.rt);
    Form2& menu = g.rt.get<Form2>();
    menu.Show();
    QApplication::processEvents();
    if (menu.outline())
      for (const forms::PixelRect& r : *menu.outline())
        outline += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    return g.host.widgetFor(menu)->grab().toImage();
  };
  QRegion rightOutline, largeOutline;
  const QImage rightShot = shot(right, rightOutline);
  const QImage largeShot = shot(large, largeOutline);
  EXPECT_FALSE(largeOutline.isEmpty());
  EXPECT_TRUE((rightOutline ^ largeOutline).isEmpty())
      << "outline bounds " << largeOutline.boundingRect().width() << " x " << largeOutline.boundingRect().height();
  ASSERT_EQ(rightShot.size(), largeShot.size());
  int differ = 0;
  for (const QRect& r : rightOutline)
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) differ += rightShot.pixel(x, y) != largeShot.pixel(x, y);
  EXPECT_EQ(differ, 0) << "pixels of the window painted differently";
}
