// The real program under Xvfb, driven with xdotool as a person would drive it, checked on
// screenshots. Each step leaves a screenshot in the artifacts folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <chrono>
#include <cmath>
#include <optional>
#include <thread>

namespace {

const QString kProgramDir = TP_PROGRAM_DIR;
const QString kArtifacts = TP_ARTIFACTS_DIR;

QString run(const QString& program, const QStringList& args, const QString& display, int* code = nullptr) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display);
  p.setProcessEnvironment(env);
  p.start(program, args);
  p.waitForFinished(20000);
  if (code) *code = p.exitCode();
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

struct Window {
  QString id;
  int x = 0, y = 0, w = 0, h = 0;
};

class Desktop {
 public:
  Desktop() {
    xvfb_.setProcessChannelMode(QProcess::SeparateChannels);
    xvfb_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    if (!xvfb_.waitForReadyRead(10000)) return;
    display_ = ":" + QString::fromUtf8(xvfb_.readLine()).trimmed();
  }
  ~Desktop() {
    if (game_.state() != QProcess::NotRunning) {
      game_.kill();
      game_.waitForFinished(5000);
    }
    xvfb_.terminate();
    xvfb_.waitForFinished(5000);
  }
  bool ok() const { return !display_.isEmpty() && display_ != ":"; }
  const QString& display() const { return display_; }

  bool startGame() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display_);
    env.insert("XDG_RUNTIME_DIR", QDir::tempPath());
    env.remove("QT_QPA_PLATFORM");
    game_.setProcessEnvironment(env);
    game_.setWorkingDirectory(QDir::rootPath());  // the program finds its data by itself
    game_.start(kProgramDir + "/tessaly-puzzle", {});
    return game_.waitForStarted(5000);
  }
  QProcess& game() { return game_; }

  // Visible top-level windows of the game with the given size in pixels.
  std::optional<Window> waitForWindow(int w, int h, int timeoutMs = 10000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
      const QString ids = run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(game_.processId())}, display_);
      for (const QString& id : ids.split('\n', Qt::SkipEmptyParts)) {
        Window win = geometry(id);
        if (win.w == w && win.h == h) return win;
      }
      QThread::msleep(100);
    }
    return std::nullopt;
  }
  bool windowGone(const Window& win, int timeoutMs = 5000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
      const QString ids = run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(game_.processId())}, display_);
      if (!ids.split('\n').contains(win.id)) return true;
      QThread::msleep(100);
    }
    return false;
  }
  Window geometry(const QString& id) {
    Window win;
    win.id = id;
    for (const QString& line : run("xdotool", {"getwindowgeometry", "--shell", id}, display_).split('\n')) {
      auto kv = line.split('=');
      if (kv.size() != 2) continue;
      int v = kv[1].toInt();
      if (kv[0] == "X") win.x = v;
      if (kv[0] == "Y") win.y = v;
      if (kv[0] == "WIDTH") win.w = v;
      if (kv[0] == "HEIGHT") win.h = v;
    }
    return win;
  }
  void click(const Window& win, int x, int y) {
    run("xdotool", {"mousemove", QString::number(win.x + x), QString::number(win.y + y)}, display_);
    QThread::msleep(80);
    run("xdotool", {"click", "1"}, display_);
    QThread::msleep(250);
  }
  QImage shot(const QString& name) {
    QDir().mkpath(kArtifacts);
    const QString file = kArtifacts + "/" + name + ".png";
    run("import", {"-window", "root", file}, display_);
    return QImage(file).convertToFormat(QImage::Format_RGB32);
  }

 private:
  QProcess xvfb_;
  QProcess game_;
  QString display_;
};

// Pixels of an area that differ between two screenshots.
int changedPixels(const QImage& a, const QImage& b, const QRect& r) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) ++n;
  return n;
}

int greenPixels(const QImage& img, const QRect& r) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      QRgb p = img.pixel(x, y);
      if (qGreen(p) > 180 && qRed(p) < 90 && qBlue(p) < 90) ++n;
    }
  return n;
}

// Which cell of the picture a board position shows: the closest by colour.
int cellShownAt(const QImage& screen, const QPoint& at, const QImage& big, int cols, int rows) {
  const int cw = big.width() / cols, ch = big.height() / rows;
  int best = -1;
  double bestDiff = 1e300;
  for (int k = 0; k < cols * rows; ++k) {
    const int cx = (k % cols) * cw, cy = (k / cols) * ch;
    double diff = 0;
    for (int y = 4; y < ch - 4; y += 3)
      for (int x = 4; x < cw - 4; x += 3) {
        QRgb s = screen.pixel(at.x() + x, at.y() + y), p = big.pixel(cx + x, cy + y);
        diff += std::abs(qRed(s) - qRed(p)) + std::abs(qGreen(s) - qGreen(p)) + std::abs(qBlue(s) - qBlue(p));
      }
    if (diff < bestDiff) {
      bestDiff = diff;
      best = k;
    }
  }
  return best;
}

}  // namespace

TEST(EndToEnd, APersonPlaysAGameAndLeaves) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << "Xvfb did not start";
  ASSERT_TRUE(desk.startGame());

  // The menu window, shaped by its picture: the screen shows through outside the outline.
  auto menu = desk.waitForWindow(351, 275);
  ASSERT_TRUE(menu) << "the menu window did not appear";
  QThread::msleep(500);
  QImage s1 = desk.shot("01-menu");
  const QImage menuArt = QImage(kProgramDir + "/Data/Skin/Form2.png").convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(menuArt.isNull());
  int outside = 0, outsideShowingArt = 0;
  for (int y = 0; y < menuArt.height(); y += 2)
    for (int x = 0; x < menuArt.width(); x += 2)
      if ((menuArt.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) {
        ++outside;
        if ((s1.pixel(menu->x + x, menu->y + y) & 0xFFFFFF) == 0xFFFFFF) ++outsideShowingArt;
      }
  EXPECT_GT(outside, 100);
  EXPECT_EQ(outsideShowingArt, 0) << "white pixels of the menu art were drawn: the window is not shaped";

  // The next arrow changes the preview.
  desk.click(*menu, 290 + 16, 227 + 16);
  QImage s2 = desk.shot("02-next-picture");
  EXPECT_GT(changedPixels(s1, s2, QRect(menu->x + 119, menu->y + 56, 203, 149)), 1000);
  desk.click(*menu, 118 + 16, 226 + 16);  // and the previous arrow brings picture 1 back

  // Play opens the game window; the shuffle ends with "Done".
  desk.click(*menu, 48 + 16, 68 + 16);
  auto game = desk.waitForWindow(684, 495);
  ASSERT_TRUE(game) << "the game window did not appear";
  EXPECT_TRUE(desk.windowGone(*menu));
  QThread::msleep(3000);
  const QRect status(game->x + 24, game->y + 464, 345, 21);
  QImage shuffling = desk.shot("03-shuffling");
  QThread::msleep(13500);
  QImage done = desk.shot("04-done");
  EXPECT_GT(greenPixels(shuffling, status), greenPixels(done, status) * 2)
      << "the status line should go from the long shuffle text to \"Done\"";

  // Find the blank by the picture each cell shows, then click a tile beside it.
  const QImage big = QImage(kProgramDir + "/Data/Images/All/Level/Easy/Pic/Big/1.pic").convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(big.isNull());
  auto cellOrigin = [&](int pos) { return QPoint(game->x + 24 + (pos % 4) * 96, game->y + 80 + (pos / 4) * 96); };
  int blankPos = -1;
  for (int pos = 0; pos < 12; ++pos)
    if (cellShownAt(done, cellOrigin(pos), big, 4, 3) == 11) blankPos = pos;
  ASSERT_GE(blankPos, 0) << "no board position shows the blank's picture";
  const int neighbour = (blankPos % 4 > 0) ? blankPos - 1 : blankPos + 1;
  const int tileCell = cellShownAt(done, cellOrigin(neighbour), big, 4, 3);
  desk.click(*game, 24 + (neighbour % 4) * 96 + 48, 80 + (neighbour / 4) * 96 + 48);
  QImage moved = desk.shot("05-tile-moved");
  EXPECT_EQ(cellShownAt(moved, cellOrigin(neighbour), big, 4, 3), 11);
  EXPECT_EQ(cellShownAt(moved, cellOrigin(blankPos), big, 4, 3), tileCell);

  // Back returns to the menu.
  desk.click(*game, 456 + 16, 332 + 16);
  menu = desk.waitForWindow(351, 275);
  ASSERT_TRUE(menu) << "Back did not bring the menu back";
  EXPECT_TRUE(desk.windowGone(*game));
  desk.shot("06-menu-again");

  // Exit shows the records and about window; its Close ends the program.
  desk.click(*menu, 48 + 16, 172 + 16);
  auto records = desk.waitForWindow(360, 293);
  ASSERT_TRUE(records) << "Exit did not show the records and about window";
  desk.shot("07-records");
  desk.click(*records, 188, 268);
  ASSERT_TRUE(desk.game().waitForFinished(10000)) << "Close did not end the program";
  EXPECT_EQ(desk.game().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(desk.game().exitCode(), 0);
}
