// The real program under Xvfb, driven with xdotool as a person would drive it, checked on
// screenshots. Each step leaves a screenshot in the artifacts folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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
  // An X server, and a window manager (openbox) on it when asked for. A start that fails
  // (seen once in CI on a loaded machine: the window manager never came up) is tried
  // again on a fresh server; `why()` says what the last try saw.
  explicit Desktop(bool windowManager = false) {
    for (int attempt = 0; attempt < 3 && !ok(); ++attempt) {
      if (attempt > 0) stopDesktop();
      if (startServer() && windowManager) startWindowManager();
    }
  }
  ~Desktop() {
    if (game_.state() != QProcess::NotRunning) {
      game_.kill();
      game_.waitForFinished(5000);
    }
    stopDesktop();
  }
  bool ok() const { return !display_.isEmpty() && display_ != ":"; }
  const QString& display() const { return display_; }
  std::string why() const { return why_.toStdString(); }

  // The program in the build's program folder unless another copy is given, with more
  // environment if given; `inChild`, when given, runs in the program's process before it starts.
  bool startGame(const QString& programDir = kProgramDir, const std::map<QString, QString>& extraEnv = {},
                 std::function<void()> inChild = {}) {
    if (inChild) game_.setChildProcessModifier(inChild);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display_);
    env.insert("XDG_RUNTIME_DIR", QDir::tempPath());
    env.remove("QT_QPA_PLATFORM");
    for (const auto& [name, value] : extraEnv) env.insert(name, value);
    game_.setProcessEnvironment(env);
    game_.setWorkingDirectory(QDir::rootPath());  // the program finds its data by itself
    game_.start(programDir + "/tessaly-puzzle", {});
    return game_.waitForStarted(5000);
  }
  QProcess& game() { return game_; }

  // The ids of the game's visible windows.
  QStringList visibleWindowIds() {
    return run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(game_.processId())}, display_)
        .split('\n', Qt::SkipEmptyParts);
  }
  // A visible top-level window of the game with the given size in pixels.
  std::optional<Window> waitForWindow(int w, int h, int timeoutMs = 30000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
      for (const QString& id : visibleWindowIds()) {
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
      if (!visibleWindowIds().contains(win.id)) return true;
      QThread::msleep(100);
    }
    return false;
  }
  // A visible window of the game other than those given.
  std::optional<Window> waitForOtherWindow(const QStringList& known, int timeoutMs = 30000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
      for (const QString& id : visibleWindowIds()) {
        Window win = geometry(id);
        if (!known.contains(id) && win.w > 0 && win.h > 0) return win;
      }
      QThread::msleep(100);
    }
    return std::nullopt;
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
  // One quick click, as a person clicking tile after tile: a single xdotool run.
  void tap(const Window& win, int x, int y) {
    run("xdotool", {"mousemove", QString::number(win.x + x), QString::number(win.y + y), "click", "1"}, display_);
  }
  void type(const QString& text) { run("xdotool", {"type", "--delay", "60", text}, display_); }
  void key(const QString& name) { run("xdotool", {"key", name}, display_); }
  // The pointer and the left button, one xdotool run for a whole chain of steps.
  void pointer(const QStringList& steps) { run("xdotool", steps, display_); }
  // Keys to a window, given the focus first, as the window manager's shortcuts need.
  void keyTo(const Window& win, const QString& keys) {
    run("xdotool", {"windowactivate", "--sync", win.id}, display_);
    QThread::msleep(150);
    run("xdotool", {"key", keys}, display_);
  }
  // A window of the game by its title.
  std::optional<Window> waitForTitle(const QString& title, int timeoutMs = 5000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
      for (const QString& id : visibleWindowIds())
        if (run("xdotool", {"getwindowname", id}, display_) == title) return geometry(id);
      QThread::msleep(100);
    }
    return std::nullopt;
  }
  QString property(const Window& win, const QString& name) { return run("xprop", {"-id", win.id, name}, display_); }
  QImage shot(const QString& name) {
    QDir().mkpath(kArtifacts);
    const QString file = kArtifacts + "/" + name + ".png";
    run("import", {"-window", "root", file}, display_);
    return QImage(file).convertToFormat(QImage::Format_RGB32);
  }

 private:
  bool startServer() {
    xvfb_.setProcessChannelMode(QProcess::SeparateChannels);
    xvfb_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    if (!xvfb_.waitForReadyRead(10000)) {
      why_ = "Xvfb did not name its display: " + QString::fromUtf8(xvfb_.readAllStandardError()).trimmed();
      return false;
    }
    display_ = ":" + QString::fromUtf8(xvfb_.readLine()).trimmed();
    if (!ok()) why_ = "Xvfb named no display";
    return ok();
  }

  void startWindowManager() {
    const QString log = wmHome_.filePath("openbox.log");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display_);
    env.insert("HOME", wmHome_.path());  // openbox's own defaults, whatever the user's are
    wm_.setProcessEnvironment(env);
    wm_.setStandardOutputFile(QProcess::nullDevice());
    wm_.setStandardErrorFile(log);
    wm_.start("openbox", {});
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until && wm_.state() != QProcess::NotRunning) {
      if (run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}, display_).contains("window id")) return;
      wm_.waitForFinished(100);
    }
    QFile out(log);
    out.open(QIODevice::ReadOnly);
    why_ = QString("openbox on %1 %2; it said: %3")
               .arg(display_, wm_.state() == QProcess::NotRunning ? "ended" : "did not come up in 10 s",
                    QString::fromUtf8(out.readAll()).trimmed());
    display_.clear();  // no window manager came up: the desktop is not ok
  }

  void stopDesktop() {
    for (QProcess* p : {&wm_, &xvfb_}) {  // the window manager first, while its server is there
      if (p->state() == QProcess::NotRunning) continue;
      p->terminate();
      if (!p->waitForFinished(5000)) p->kill();
      p->waitForFinished(5000);
    }
    display_.clear();
  }

  QProcess xvfb_;
  QProcess wm_;
  QTemporaryDir wmHome_;
  QProcess game_;
  QString display_;
  QString why_;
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

// The 4x3 board as the screen shows it: at each position the picture cell it shows, cell k
// being the home of tile k+1 and cell 11 the blank's.
using Board = std::array<int, 12>;
constexpr int kBlank = 11;

int distance(int a, int b) { return std::abs(a % 4 - b % 4) + std::abs(a / 4 - b / 4); }

bool isPermutation(const Board& b) {
  std::array<bool, 12> seen{};
  for (int c : b) {
    if (c < 0 || c >= 12 || seen[c]) return false;
    seen[c] = true;
  }
  return true;
}

// Every move swaps the blank with a neighbour: one transposition and one step of the blank,
// so a reachable board has the permutation's parity equal to the blank's distance from home.
bool isSolvable(const Board& b) {
  int swaps = 0;
  Board p = b;
  for (int i = 0; i < 12; ++i)
    while (p[i] != i) {
      std::swap(p[i], p[p[i]]);
      ++swaps;
    }
  const int blankAt = int(std::find(b.begin(), b.end(), kBlank) - b.begin());
  return swaps % 2 == distance(blankAt, kBlank) % 2;
}

bool isHome(const Board& b) {
  for (int i = 0; i < 12; ++i)
    if (b[i] != i) return false;
  return true;
}

// IDA* with the Manhattan distance: the shortest solution as the positions the blank steps
// to, which are the positions of the tiles to click in turn.
class Solver {
 public:
  std::optional<std::vector<int>> solve(Board b) {
    board_ = b;
    int blank = int(std::find(b.begin(), b.end(), kBlank) - b.begin());
    int h = 0;
    for (int i = 0; i < 12; ++i)
      if (b[i] != kBlank) h += distance(i, b[i]);
    for (int bound = h; bound <= 80; bound += 2) {  // parity: the length moves in steps of 2
      path_.clear();
      if (search(blank, -1, 0, h, bound)) return path_;
    }
    return std::nullopt;
  }

 private:
  bool search(int blank, int previous, int g, int h, int bound) {
    if (h == 0) return true;
    if (g + h > bound) return false;
    const int x = blank % 4, y = blank / 4;
    const int steps[4][3] = {{x > 0, -1, 0}, {x < 3, 1, 0}, {y > 0, -4, 0}, {y < 2, 4, 0}};
    for (const auto& s : steps) {
      if (!s[0]) continue;
      const int next = blank + s[1];
      if (next == previous) continue;
      const int tile = board_[next];
      const int h2 = h - distance(next, tile) + distance(blank, tile);
      std::swap(board_[blank], board_[next]);
      path_.push_back(next);
      if (search(next, blank, g + 1, h2, bound)) return true;
      path_.pop_back();
      std::swap(board_[blank], board_[next]);
    }
    return false;
  }
  Board board_{};
  std::vector<int> path_;
};

// A copy of a folder tree, executable bits kept, without the files named in `skip`.
bool copyTree(const QString& from, const QString& to, const QStringList& skip) {
  if (!QDir().mkpath(to)) return false;
  for (const QFileInfo& e : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
    if (skip.contains(e.fileName())) continue;
    const QString target = to + "/" + e.fileName();
    if (e.isDir()) {
      if (!copyTree(e.filePath(), target, skip)) return false;
    } else if (!QFile::copy(e.filePath(), target) || !QFile::setPermissions(target, e.permissions())) {
      return false;
    }
  }
  return true;
}

// The keys of one section of an INI text; names without regard to case, quoted values unquoted.
std::map<QString, QString> iniSection(const QString& text, const QString& section) {
  std::map<QString, QString> keys;
  bool inside = false;
  for (QString line : text.split('\n')) {
    line = line.trimmed();
    if (line.startsWith('[')) {
      inside = line.mid(1, line.indexOf(']') - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0;
      continue;
    }
    const int eq = line.indexOf('=');
    if (!inside || eq < 0) continue;
    QString value = line.mid(eq + 1).trimmed();
    if (value.startsWith('"')) {
      QString plain;
      for (int i = 1; i < value.size() && value[i] != '"'; ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        plain += value[i];
      }
      value = plain;
    }
    keys[line.left(eq).trimmed().toUpper()] = value;
  }
  return keys;
}

int pixelsNear(const QImage& img, const QRect& r, QRgb colour, int tolerance) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      QRgb p = img.pixel(x, y);
      if (std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) +
              std::abs(qBlue(p) - qBlue(colour)) <=
          tolerance)
        ++n;
    }
  return n;
}

}  // namespace

// A folder with no room left, holding one file. As the superuser a small tmpfs is mounted
// over it, in a mount namespace of this thread's own (the program started from here shares
// it; the rest of the system does not see it). Otherwise the program gets a file size limit
// smaller than any file it could write there, which stands in for the full disk.
class FullFolder {
 public:
  FullFolder(const QString& dir, const QString& name, const QByteArray& content) : dir_(dir.toLocal8Bit()) {
    if (::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 &&
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
        ::mount("tp-full", dir_.constData(), "tmpfs", 0, "size=32k") == 0) {
      mounted_ = true;
    }
    QFile file(dir + "/" + name);
    ok_ = file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    file.close();
    if (!mounted_) return;
    // Fill what is left, page by page.
    int fd = ::open((dir_ + "/filler").constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string page(4096, 'x');
    while (fd >= 0 && ::write(fd, page.data(), page.size()) > 0) {
    }
    if (fd >= 0) ::close(fd);
  }
  ~FullFolder() {
    if (mounted_) ::umount2(dir_.constData(), MNT_DETACH);
  }
  bool ok() const { return ok_; }
  bool mounted() const { return mounted_; }
  // What the program's process does before it starts.
  std::function<void()> inChild() const {
    if (mounted_) return {};
    return [] {
      ::signal(SIGXFSZ, SIG_IGN);
      rlimit small{16, 16};
      ::setrlimit(RLIMIT_FSIZE, &small);
    };
  }
  // The reason the player is told.
  const char* reason() const { return mounted_ ? "No space left on device" : "File too large"; }

 private:
  QByteArray dir_;
  bool mounted_ = false;
  bool ok_ = false;
};

using Clock = std::chrono::steady_clock;

// What playing a game to its end took.
struct Played {
  Window game;
  Clock::time_point stillShuffling;  // the last look at the status line before "Done"
  Clock::time_point doneSeen;        // the first look with "Done"
  int clicks = 0;                    // clicks sent
  int expectedMoves = 0;             // moves those clicks make when none is lost
  bool lostClick = false;
};

// From the menu: Play on picture 1 (Normal), wait for the shuffle to end, then click the
// tiles of a shortest solution until the board is home. Screenshots carry `tag`.
void playPictureOneToTheEnd(Desktop& desk, const Window& menu, const QString& programDir, const QString& tag,
                            Played& played) {
  // Picture 1, Normal: wait for the shuffle to end.
  desk.click(menu, 48 + 16, 68 + 16);
  auto game = desk.waitForWindow(684, 495);
  ASSERT_TRUE(game) << "the game window did not appear";
  const QRect status(game->x + 24, game->y + 464, 345, 21);
  QThread::msleep(2000);
  // The game clock starts with "Done": between the last screenshot without it and the first with it.
  Clock::time_point stillShuffling = Clock::now();
  const int shufflingGreen = greenPixels(desk.shot("02" + tag + "-shuffling"), status);
  ASSERT_GT(shufflingGreen, 0) << "no status text while shuffling";
  QImage done;
  const auto until = Clock::now() + std::chrono::seconds(25);
  for (;;) {
    ASSERT_LT(Clock::now(), until) << "the shuffle did not end with \"Done\"";
    const Clock::time_point before = Clock::now();
    done = desk.shot("03" + tag + "-done");
    if (greenPixels(done, status) * 2 < shufflingGreen) break;
    stillShuffling = before;
    QThread::msleep(400);
  }
  const Clock::time_point doneSeen = Clock::now();

  const QImage big =
      QImage(programDir + "/Data/Images/All/Level/Easy/Pic/Big/1.pic").convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(big.isNull());
  auto readBoard = [&](const QImage& screen) {
    Board b;
    for (int pos = 0; pos < 12; ++pos)
      b[pos] = cellShownAt(screen, QPoint(game->x + 24 + (pos % 4) * 96, game->y + 80 + (pos / 4) * 96), big, 4, 3);
    return b;
  };
  Board board = readBoard(done);
  ASSERT_TRUE(isPermutation(board)) << "the board as read does not show each cell once";
  ASSERT_TRUE(isSolvable(board)) << "the shuffle made a board that legal moves cannot solve";
  ASSERT_FALSE(isHome(board)) << "the shuffle left every tile at home";

  // Click the tiles of a shortest solution; every ten clicks look again, and plan afresh when
  // the screen disagrees (a lost click).
  Solver solver;
  int clicks = 0;         // clicks sent
  int expectedMoves = 0;  // moves those clicks make when none is lost
  bool lostClick = false;
  int blank = int(std::find(board.begin(), board.end(), kBlank) - board.begin());
  for (int round = 0; !isHome(board); ++round) {
    ASSERT_LT(round, 30) << "the board does not follow the clicks";
    const auto started = Clock::now();
    auto plan = solver.solve(board);
    ASSERT_TRUE(plan) << "no solution found";
    if (round == 0)
      std::printf("solution: %zu moves, found in %lld us\n", plan->size(),
                  (long long)std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started).count());
    const std::size_t batch = std::min<std::size_t>(plan->size(), 10);
    for (std::size_t i = 0; i < batch; ++i) {
      const int pos = (*plan)[i];
      desk.tap(*game, 24 + (pos % 4) * 96 + 48, 80 + (pos / 4) * 96 + 48);
      ++clicks;
      ++expectedMoves;
      std::swap(board[blank], board[pos]);
      blank = pos;
      QThread::msleep(120);
    }
    if (isHome(board)) break;  // the last move opens the completion dialog over the board
    QThread::msleep(150);
    Board seen = readBoard(desk.shot("04" + tag + "-after-click-" + QString::number(clicks)));
    if (seen != board) {  // maybe a repaint still due: look once more before planning afresh
      QThread::msleep(500);
      seen = readBoard(desk.shot("04" + tag + "-after-click-" + QString::number(clicks)));
    }
    if (seen != board) {
      ADD_FAILURE() << "after " << clicks << " clicks the board differs from the one planned: a click was lost";
      ASSERT_TRUE(isPermutation(seen));
      lostClick = true;
      board = seen;
      blank = int(std::find(board.begin(), board.end(), kBlank) - board.begin());
    }
  }

  played = {*game, stillShuffling, doneSeen, clicks, expectedMoves, lostClick};
}

// With the game started from `programDir`: picture 1 played to its end from the menu, and
// `name` typed into the completion dialog's name box (records it beats are in place). Sets
// `dialog` to the dialog's window.
void solveAndTypeName(Desktop& desk, const QString& programDir, const QString& tag, const QString& name, Played& played,
                      std::optional<Window>& dialog) {
  auto menu = desk.waitForWindow(351, 275);
  ASSERT_TRUE(menu) << "the menu window did not appear";
  QThread::msleep(300);
  ASSERT_NO_FATAL_FAILURE(playPictureOneToTheEnd(desk, *menu, programDir, tag, played));
  dialog = desk.waitForWindow(416, 97);
  ASSERT_TRUE(dialog) << "no completion dialog after the last move";
  QThread::msleep(300);
  desk.type(name);
  QThread::msleep(200);
  desk.shot("05" + tag + "-name-typed");
}

// From the menu: Exit, the records and about window (photographed as `shot` when named),
// and its Close, which ends the program well.
void leaveThroughExit(Desktop& desk, const Window& menu, const QString& shot = {}) {
  desk.click(menu, 48 + 16, 172 + 16);  // Exit
  auto records = desk.waitForWindow(360, 293);
  ASSERT_TRUE(records) << "Exit did not show the records and about window";
  if (!shot.isEmpty()) desk.shot(shot);
  desk.click(*records, 188, 268);
  ASSERT_TRUE(desk.game().waitForFinished(10000)) << "Close did not end the program";
  EXPECT_EQ(desk.game().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(desk.game().exitCode(), 0);
}

TEST(EndToEnd, APersonPlaysAGameAndLeaves) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.why();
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
  const int shufflingGreen = greenPixels(shuffling, status);
  ASSERT_GT(shufflingGreen, 0) << "no status text while shuffling";
  // The status line goes from the long shuffle text to "Done" about 15 s after Play; a
  // loaded machine may take longer, so watch for it.
  QImage done;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (QThread::msleep(11000);; QThread::msleep(400)) {
    done = desk.shot("04-done");
    if (greenPixels(done, status) * 2 < shufflingGreen) break;
    ASSERT_LT(std::chrono::steady_clock::now(), until) << "the shuffle did not end with \"Done\"";
  }

  // Find the blank by the picture each cell shows, then click a tile beside it.
  const QImage big =
      QImage(kProgramDir + "/Data/Images/All/Level/Easy/Pic/Big/1.pic").convertToFormat(QImage::Format_RGB32);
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
  ASSERT_NO_FATAL_FAILURE(leaveThroughExit(desk, *menu, "07-records"));
}

TEST(EndToEnd, APersonSolvesAGameAndStoresARecord) {
  // A copy of the program in a folder whose path holds a space, with no records file, started
  // from elsewhere: the program must find its data, and keep its records, next to itself.
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString copy = tmp.path() + "/my games/tessaly";
  const QString recordsFile = copy + "/Config/Pelset.dll";
  ASSERT_TRUE(copyTree(kProgramDir, copy, {"Pelset.dll"}));
  ASSERT_TRUE(QDir(copy + "/Config").exists());
  ASSERT_FALSE(QFile::exists(recordsFile));

  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.why();
  ASSERT_TRUE(desk.startGame(copy));
  auto menu = desk.waitForWindow(351, 275);
  ASSERT_TRUE(menu) << "the copy's menu window did not appear";
  QThread::msleep(300);
  desk.shot("01b-menu-of-copy");

  // Picture 1, Normal, played to its end.
  Played played;
  ASSERT_NO_FATAL_FAILURE(playPictureOneToTheEnd(desk, *menu, copy, "b", played));
  const Clock::time_point stillShuffling = played.stillShuffling, doneSeen = played.doneSeen;
  const int clicks = played.clicks, expectedMoves = played.expectedMoves;
  const bool lostClick = played.lostClick;

  // Solved: the completion dialog, and with no records file the name prompt, focused.
  const Clock::time_point lastClick = Clock::now();
  auto dialog = desk.waitForWindow(416, 97);
  ASSERT_TRUE(dialog) << "no completion dialog after the last move";
  const Clock::time_point dialogSeen = Clock::now();
  auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  // The clock counts changes of the time of day: up to one more than the whole seconds played.
  const int fewestSeconds = int(std::floor(seconds(lastClick - doneSeen)));
  const int mostSeconds = int(std::ceil(seconds(dialogSeen - stillShuffling))) + 1;
  QThread::msleep(300);
  QImage completed = desk.shot("05b-completed");
  const QRect nameBox(dialog->x + 136, dialog->y + 64, 105, 19);
  EXPECT_GT(pixelsNear(completed, nameBox, qRgb(128, 0, 128), 30), nameBox.width() * nameBox.height() / 2)
      << "the name box is not shown: no record was beaten although there is no records file";
  EXPECT_GT(pixelsNear(completed, QRect(dialog->x + 32, dialog->y + 64, 97, 17), qRgb(255, 255, 255), 60), 20)
      << "the name prompt is not shown";
  desk.type("Ann Lee");
  QThread::msleep(200);
  QImage typed = desk.shot("05c-name-typed");
  EXPECT_GT(changedPixels(completed, typed, nameBox), 20) << "the typed name did not reach the name box";
  desk.click(*dialog, 312 + 44, 24 + 20);  // Close
  menu = desk.waitForWindow(351, 275);
  ASSERT_TRUE(menu) << "Close did not bring the menu back";
  EXPECT_TRUE(desk.windowGone(*dialog));
  desk.shot("06b-menu-after-record");

  // The records file beside the copy holds the name and the game's clicks and time.
  QFile file(recordsFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no records file at " << recordsFile.toStdString();
  const QString text = QString::fromLatin1(file.readAll());
  auto ea = iniSection(text, "EA");
  EXPECT_EQ(ea["NAMCL"], "Ann Lee") << text.toStdString();
  EXPECT_EQ(ea["NAMTI"], "Ann Lee") << text.toStdString();
  EXPECT_EQ(ea["CLI1"], ea["CLI2"]);
  EXPECT_EQ(ea["TIE1"], ea["TIE2"]);
  const int storedClicks = ea["CLI1"].toInt();
  if (!lostClick) {
    EXPECT_EQ(storedClicks, expectedMoves) << text.toStdString();
  } else {  // not every click moved; the moves still have the parity of the first board
    EXPECT_LE(storedClicks, clicks);
    EXPECT_EQ(storedClicks % 2, expectedMoves % 2);
  }
  bool numeric = false;
  const int storedSeconds = ea["TIE1"].toInt(&numeric);
  EXPECT_TRUE(numeric) << text.toStdString();
  EXPECT_GE(storedSeconds, fewestSeconds) << "the clock counted less than the game lasted";
  EXPECT_LE(storedSeconds, mostSeconds) << "the clock counted more than the game lasted";
  EXPECT_TRUE(iniSection(text, "HA").empty()) << "a Normal game wrote into the Hard section";
  std::printf("%d clicks, %d moves stored, %d s stored (%d to %d expected)\n", clicks, storedClicks, storedSeconds,
              fewestSeconds, mostSeconds);

  // Exit: the records window shows the Normal records with the name; Close ends the program.
  desk.click(*menu, 48 + 16, 172 + 16);
  auto records = desk.waitForWindow(360, 293);
  ASSERT_TRUE(records) << "Exit did not show the records and about window";
  QThread::msleep(300);
  QImage shown = desk.shot("07b-records-with-name");
  const QRgb teal = qRgb(0, 0xC0, 0xC0);
  EXPECT_GT(pixelsNear(shown, QRect(records->x + 138, records->y + 168, 113, 17), teal, 90), 10)
      << "no name in the Normal clicks record";
  EXPECT_GT(pixelsNear(shown, QRect(records->x + 138, records->y + 184, 113, 17), teal, 90), 10)
      << "no name in the Normal time record";
  EXPECT_GT(pixelsNear(shown, QRect(records->x + 258, records->y + 168, 41, 17), teal, 90), 3)
      << "no clicks in the Normal clicks record";
  EXPECT_EQ(pixelsNear(shown, QRect(records->x + 138, records->y + 208, 113, 17), qRgb(0, 255, 255), 90), 0)
      << "a name shows in the Hard clicks record";
  desk.click(*records, 188, 268);
  ASSERT_TRUE(desk.game().waitForFinished(10000)) << "Close did not end the program";
  EXPECT_EQ(desk.game().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(desk.game().exitCode(), 0);
}

// A copy of the program in a folder whose name holds a byte that is not UTF-8 and a
// backslash, with a named pipe for the intro tune and menu art of 2048 x 2048 pixels: the
// menu comes up with its pictures, silent, Help shows the page, and Exit leaves.
TEST(EndToEnd, FromAnOddlyNamedFolderWithFaultyDataTheGameStartsShowsHelpAndLeaves) {
  namespace fs = std::filesystem;
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const fs::path real = fs::path(tmp.path().toStdString()) / "jeux-\xe9t\xe9" / "my\\games";
  fs::create_directories(real.parent_path());
  fs::copy(kProgramDir.toStdString(), real, fs::copy_options::recursive);
  const fs::path tune = real / "Data" / "Music" / "TYIntro.mus";
  fs::remove(tune);
  ASSERT_EQ(mkfifo(tune.c_str(), 0600), 0);
  const QImage art(kProgramDir + "/Data/Skin/Form2.png");
  ASSERT_FALSE(art.isNull());
  QImage big(2048, 2048, QImage::Format_RGB32);
  big.fill(Qt::white);
  for (int y = 0; y < 2048; ++y)
    for (int x = 0; x < 2048; ++x)
      if ((x >= 400 || y >= 400) && x % 8 < 4) big.setPixel(x, y, qRgb(200, 0, 0));
  for (int y = 0; y < art.height(); ++y)
    for (int x = 0; x < art.width(); ++x) big.setPixel(x, y, art.pixel(x, y));
  const QString made = tmp.path() + "/Form2.png";
  ASSERT_TRUE(big.save(made, "PNG"));
  fs::copy_file(made.toStdString(), real / "Data" / "Skin" / "Form2.png", fs::copy_options::overwrite_existing);
  // Started through a link of a plain name; the program finds its folder by its real path.
  const QString launch = tmp.path() + "/launch";
  fs::create_directory_symlink(real, launch.toStdString());

  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.why();
  ASSERT_TRUE(desk.startGame(launch));
  auto menu = desk.waitForWindow(351, 275);
  ASSERT_TRUE(menu) << "the menu window did not appear";
  QThread::msleep(500);
  const QImage shown = desk.shot("01c-menu-odd-folder");
  EXPECT_EQ(desk.visibleWindowIds().size(), 1) << "a message came up";
  QSet<QRgb> colours;
  for (int y = menu->y; y < menu->y + menu->h; y += 2)
    for (int x = menu->x; x < menu->x + menu->w; x += 2) colours.insert(shown.pixel(x, y));
  EXPECT_GT(colours.size(), 50) << "a grey menu: its pictures were not found";

  desk.click(*menu, 39 + 24, 111 + 20);
  auto help = desk.waitForWindow(467, 336);
  ASSERT_TRUE(help) << "Help did not show the help window";
  QThread::msleep(500);
  const QImage page = desk.shot("02c-help-odd-folder");
  // The missing-page text is two lines at the top; the page fills its view with text.
  const QRect lower(help->x + 40, help->y + 48 + 120, 380, 100);
  const int background = pixelsNear(page, lower, page.pixel(lower.topLeft()), 20);
  EXPECT_GT(lower.width() * lower.height() - background, 300) << "no page text in the view's lower half";
  desk.click(*help, 200 + 44, 288 + 20);  // Close
  ASSERT_TRUE(desk.windowGone(*help)) << "Close did not close the help window";

  ASSERT_NO_FATAL_FAILURE(leaveThroughExit(desk, *menu));
}

TEST(EndToEnd, APersonWhoseConfigFolderIsFullIsToldAndKeepsTheOldRecords) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString copy = tmp.path() + "/tessaly";
  ASSERT_TRUE(copyTree(kProgramDir, copy, {"Pelset.dll"}));
  const QString recordsFile = copy + "/Config/Pelset.dll";
  // Records that any solved game beats, both of them.
  const QByteArray old = "[EA]\r\nNAMCL=Eve\r\nCLI1=999\r\nTIE1=9999\r\nNAMTI=Eli\r\nCLI2=999\r\nTIE2=9999\r\n";
  FullFolder full(copy + "/Config", "Pelset.dll", old);
  ASSERT_TRUE(full.ok());
  std::printf("full folder: %s\n", full.mounted() ? "a tmpfs with no room left" : "a file size limit");

  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.why();
  ASSERT_TRUE(desk.startGame(copy, {}, full.inChild()));
  Played played;
  std::optional<Window> dialog;
  ASSERT_NO_FATAL_FAILURE(solveAndTypeName(desk, copy, "f", "Annabel", played, dialog));
  desk.click(*dialog, 312 + 44, 24 + 20);  // Close

  // The player is told, before the game goes back to the menu.
  auto told = desk.waitForOtherWindow({dialog->id, played.game.id});
  ASSERT_TRUE(told) << "no message after a save into a full folder";
  QThread::msleep(300);
  desk.shot("06f-told");
  EXPECT_FALSE(desk.waitForWindow(351, 275, 500)) << "the menu came back before the player was told";
  desk.key("Return");
  const auto menu = desk.waitForWindow(351, 275);
  ASSERT_TRUE(menu) << "the message did not close, or the menu did not come back";
  desk.shot("07f-menu-after-message");

  // The old records, whole; nothing else left in the folder.
  QFile file(recordsFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), old);
  QStringList left = QDir(copy + "/Config").entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  left.removeAll("filler");
  EXPECT_EQ(left, (QStringList{".Pelset.dll.lock", "Pelset.dll"}));
  std::printf("told: %s (%d clicks)\n", full.reason(), played.clicks);

  ASSERT_NO_FATAL_FAILURE(leaveThroughExit(desk, *menu, "08f-records-kept"));
}

namespace {

QString at(int v) { return QString::number(v); }

// Drags the menu by its title strip: press, a first small step, a pause while the move gets
// under way, then a fast drag in large steps, and the release.
void dragMenuAndDrop(bool windowManager) {
  Desktop desk(windowManager);
  ASSERT_TRUE(desk.ok()) << desk.why();
  ASSERT_TRUE(desk.startGame());
  auto menu = desk.waitForWindow(351, 275);
  ASSERT_TRUE(menu) << "the menu window did not appear";
  QThread::msleep(500);

  const int gx = menu->x + 100, gy = menu->y + 8;  // on the title strip
  desk.pointer({"mousemove", at(gx), at(gy), "mousedown", "1", "mousemove", at(gx + 1), at(gy + 1)});
  QThread::msleep(200);
  QStringList fast;
  for (int i = 1; i <= 8; ++i) fast << "mousemove" << at(gx + 30 * i) << at(gy + 15 * i);
  desk.pointer(fast);
  QThread::msleep(200);
  desk.pointer({"mouseup", "1"});
  QThread::msleep(300);

  // As far as the pointer went: from the press, or from the first step where the window
  // manager's move begins.
  const Window dropped = desk.geometry(menu->id);
  EXPECT_NEAR(dropped.x - menu->x, 240, 1) << "the window did not follow the pointer";
  EXPECT_NEAR(dropped.y - menu->y, 120, 1) << "the window did not follow the pointer";

  // Released: the pointer goes elsewhere and the window stays.
  desk.pointer({"mousemove", "5", "5"});
  QThread::msleep(300);
  desk.pointer({"mousemove", "1000", "700"});
  QThread::msleep(300);
  Window after = desk.geometry(menu->id);
  EXPECT_EQ(QPoint(after.x, after.y), QPoint(dropped.x, dropped.y)) << "the window still follows the pointer";

  // The next click is the player's: the arrow steps the picture and the window stays put.
  QImage before = desk.shot(windowManager ? "drag-openbox-dropped" : "drag-bare-dropped");
  desk.click(after, 290 + 16, 227 + 16);
  QImage stepped = desk.shot(windowManager ? "drag-openbox-next-picture" : "drag-bare-next-picture");
  EXPECT_GT(changedPixels(before, stepped, QRect(after.x + 119, after.y + 56, 203, 149)), 1000)
      << "the click after the drop did not reach the arrow";
  after = desk.geometry(menu->id);
  EXPECT_EQ(QPoint(after.x, after.y), QPoint(dropped.x, dropped.y)) << "the click moved the window";
}

bool hexIdIs(const QString& xpropLine, const Window& win) {
  const int hash = xpropLine.indexOf("# ");
  return hash >= 0 && xpropLine.mid(hash + 2).trimmed().toULongLong(nullptr, 16) == win.id.toULongLong();
}

}  // namespace

TEST(EndToEnd, UnderAWindowManagerADraggedWindowStaysWhereDropped) { dragMenuAndDrop(true); }

TEST(EndToEnd, WithoutAWindowManagerADraggedWindowStaysWhereDropped) { dragMenuAndDrop(false); }

TEST(EndToEnd, UnderAWindowManagerEachWindowClosesByItsOwnWayOut) {
  Desktop desk(true);
  ASSERT_TRUE(desk.ok()) << desk.why();

  // The menu: Help, and the help window's close brings the menu back.
  ASSERT_TRUE(desk.startGame());
  auto menu = desk.waitForWindow(351, 275);
  ASSERT_TRUE(menu) << "the menu window did not appear";
  QThread::msleep(500);
  desk.shot("openbox-01-menu");
  desk.click(*menu, 39 + 24, 111 + 20);
  auto help = desk.waitForWindow(467, 336);
  ASSERT_TRUE(help) << "Help did not show the help window";
  QThread::msleep(300);
  desk.shot("openbox-02-help");
  desk.keyTo(*help, "alt+F4");
  EXPECT_TRUE(desk.windowGone(*help)) << "the help window did not close";
  ASSERT_TRUE(desk.waitForWindow(351, 275)) << "the menu went with the help window";

  // The menu's close is its Exit: the records window, whose close ends the program.
  desk.keyTo(*menu, "alt+F4");
  auto records = desk.waitForWindow(360, 293);
  ASSERT_TRUE(records) << "closing the menu did not show the records window";
  EXPECT_TRUE(desk.windowGone(*menu));
  desk.keyTo(*records, "alt+F4");
  ASSERT_TRUE(desk.game().waitForFinished(10000)) << "closing the records window did not end the program";
  EXPECT_EQ(desk.game().exitCode(), 0);

  // The game window's close is its Stop: the quit question, a dialog of the game window.
  ASSERT_TRUE(desk.startGame());
  menu = desk.waitForWindow(351, 275);
  ASSERT_TRUE(menu) << "the menu window did not appear again";
  QThread::msleep(500);
  desk.click(*menu, 48 + 16, 68 + 16);
  auto game = desk.waitForWindow(684, 495);
  ASSERT_TRUE(game) << "the game window did not appear";
  QThread::msleep(500);
  desk.shot("openbox-03-game");
  desk.keyTo(*game, "alt+F4");
  auto question = desk.waitForTitle("Tessaly - Puzzle 1.0");
  ASSERT_TRUE(question) << "closing the game window did not ask the quit question";
  QThread::msleep(300);
  desk.shot("openbox-04-quit-question");
  EXPECT_TRUE(hexIdIs(desk.property(*question, "WM_TRANSIENT_FOR"), *game)) << "not a dialog of the game window";
  EXPECT_TRUE(desk.property(*question, "_NET_WM_STATE").contains("_NET_WM_STATE_MODAL"));
  EXPECT_TRUE(desk.property(*question, "_NET_FRAME_EXTENTS").contains("= 0, 0, 0, 0"))
      << "the window manager framed the question, with buttons of its own";
  EXPECT_NEAR(question->x + question->w / 2, game->x + game->w / 2, 1) << "not centred on the game window";
  EXPECT_NEAR(question->y + question->h / 2, game->y + game->h / 2, 1) << "not centred on the game window";

  desk.keyTo(*question, "Escape");  // Cancel: the game goes on
  EXPECT_TRUE(desk.windowGone(*question));
  ASSERT_TRUE(desk.waitForWindow(684, 495)) << "Cancel left the game";
  desk.keyTo(*game, "alt+F4");
  question = desk.waitForTitle("Tessaly - Puzzle 1.0");
  ASSERT_TRUE(question) << "the quit question did not come again";
  desk.keyTo(*question, "Return");  // OK, the default
  records = desk.waitForWindow(360, 293);
  ASSERT_TRUE(records) << "OK did not show the records window";
  EXPECT_TRUE(desk.windowGone(*game));
  desk.click(*records, 188, 268);
  ASSERT_TRUE(desk.game().waitForFinished(10000)) << "Close did not end the program";
  EXPECT_EQ(desk.game().exitCode(), 0);
}

TEST(EndToEnd, UnderAWindowManagerTheCompletionDialogClosedFromTheDesktopStoresNothing) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString copy = tmp.path() + "/tessaly";
  ASSERT_TRUE(copyTree(kProgramDir, copy, {"Pelset.dll"}));
  const QString recordsFile = copy + "/Config/Pelset.dll";
  // Records that any solved game beats, both of them: the name is asked for.
  const QByteArray old = "[EA]\r\nNAMCL=Eve\r\nCLI1=999\r\nTIE1=9999\r\nNAMTI=Eli\r\nCLI2=999\r\nTIE2=9999\r\n";
  {
    QFile file(recordsFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
  }

  Desktop desk(true);
  ASSERT_TRUE(desk.ok()) << desk.why();
  ASSERT_TRUE(desk.startGame(copy));
  Played played;
  std::optional<Window> dialog;
  ASSERT_NO_FATAL_FAILURE(solveAndTypeName(desk, copy, "w", "Annabel", played, dialog));
  desk.keyTo(*dialog, "alt+F4");
  EXPECT_TRUE(desk.windowGone(*dialog)) << "the completion dialog did not close";
  const auto menu = desk.waitForWindow(351, 275);
  ASSERT_TRUE(menu) << "the menu did not come back";
  EXPECT_TRUE(desk.windowGone(played.game)) << "the game window stayed";
  desk.shot("06w-menu-after-close");

  QFile file(recordsFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), old);

  ASSERT_NO_FATAL_FAILURE(leaveThroughExit(desk, *menu));
}

// The browser gets the environment the player started the game with, not the one the game
// sets for itself, whether the player had set those variables or not.
TEST(EndToEnd, TheBrowserIsStartedWithThePlayersEnvironment) {
  QTemporaryDir fake;
  ASSERT_TRUE(fake.isValid());
  const QString report = fake.filePath("environment");
  {
    QFile script(fake.filePath("xdg-open"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QString("#!/bin/sh\ncat /proc/$$/environ > '%1.part' && mv '%1.part' '%1'\n").arg(report).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  const std::map<QString, QString> cases[] = {
      {},
      {{"QT_QPA_PLATFORM", "xcb"},
       {"QT_NO_GLIB", "0"},
       {"QT_XCB_NO_MITSHM", "0"},
       {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent-player-bus"}},
  };
  for (const auto& player : cases) {
    SCOPED_TRACE(player.empty() ? "nothing set by the player" : "all set by the player");
    QFile::remove(report);
    Desktop desk;
    ASSERT_TRUE(desk.ok()) << desk.why();
    std::map<QString, QString> extra = player;
    extra["PATH"] = fake.path() + ":" + qEnvironmentVariable("PATH");
    ASSERT_TRUE(desk.startGame(kProgramDir, extra));
    // What the game was started with, as startGame makes it.
    QProcessEnvironment started = desk.game().processEnvironment();
    QStringList expected = started.toStringList();
    expected.sort();

    auto menu = desk.waitForWindow(351, 275);
    ASSERT_TRUE(menu) << "the menu window did not appear";
    desk.click(*menu, 48 + 16, 68 + 16);  // Play
    auto game = desk.waitForWindow(684, 495);
    ASSERT_TRUE(game) << "the game window did not appear";
    QThread::msleep(300);
    desk.click(*game, 392 + 128, 472 + 7);  // the link under the board
    QFile seen(report);
    for (int i = 0; i < 50 && !seen.exists(); ++i) QThread::msleep(100);
    ASSERT_TRUE(seen.open(QIODevice::ReadOnly)) << "the link did not start xdg-open";
    QStringList got = QString::fromUtf8(seen.readAll()).split(QChar(0), Qt::SkipEmptyParts);
    got.sort();
    EXPECT_EQ(got.join('\n').toStdString(), expected.join('\n').toStdString());
    for (const char* name : {"QT_QPA_PLATFORM", "QT_NO_GLIB", "QT_XCB_NO_MITSHM", "DBUS_SESSION_BUS_ADDRESS"})
      EXPECT_EQ(got.filter(QRegularExpression(QString("^%1=").arg(name))).join(' ').toStdString(),
                started.contains(name) ? (QString(name) + "=" + started.value(name)).toStdString() : "")
          << name;
  }
}

// Without a desktop to show on, one line says what is missing and the program ends with 1.
TEST(EndToEnd, WithoutADesktopTheProgramSaysSoInOneLine) {
  ASSERT_FALSE(QFile::exists("/tmp/.X11-unix/X149")) << "an X server at :149 spoils the test";
  const struct {
    std::map<QString, QString> set;
    QString told;
  } cases[] = {
      {{}, "tessaly-puzzle: needs a graphical desktop: neither DISPLAY nor WAYLAND_DISPLAY is set\n"},
      {{{"DISPLAY", ":149"}}, "tessaly-puzzle: needs a graphical desktop: cannot open display :149\n"},
      // No compositor answers here, and the game needs an X server beside one anyway.
      {{{"WAYLAND_DISPLAY", "wayland-tp-none"}},
       "tessaly-puzzle: needs a graphical desktop: no DISPLAY is set, and the toolkit could not start on Wayland "
       "display wayland-tp-none\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.told.toStdString());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    for (const auto& [name, value] : c.set) env.insert(name, value);
    QProcess game;
    game.setProcessEnvironment(env);
    game.start(kProgramDir + "/tessaly-puzzle", {});
    ASSERT_TRUE(game.waitForFinished(10000));
    EXPECT_EQ(game.exitStatus(), QProcess::NormalExit) << "it crashed";
    EXPECT_EQ(game.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(game.readAllStandardError()).toStdString(), c.told.toStdString());
    EXPECT_EQ(QString::fromUtf8(game.readAllStandardOutput()).toStdString(), "");
  }
}

TEST(EndToEnd, OnAWaylandDesktopWithAnXServerNothingIsSaidOfWayland) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.why();
  // What a Wayland session with XWayland sets; no compositor answers here.
  ASSERT_TRUE(desk.startGame(kProgramDir, {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-tp-none"}}));
  ASSERT_TRUE(desk.waitForWindow(351, 275)) << "the menu window did not appear";
  QThread::msleep(300);
  desk.game().kill();  // what it said is all read once it has ended
  desk.game().waitForFinished(5000);
  const QString said = QString::fromUtf8(desk.game().readAllStandardError());
  EXPECT_FALSE(said.contains("wayland", Qt::CaseInsensitive)) << said.toStdString();
}
