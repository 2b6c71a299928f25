// The real program with and without a sound device. The device is a private PulseAudio
// server with a null sink, which takes audio in real time as a sound card does: each tune
// that plays is a stream on it. Without one the program must not load the synthesizer.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <functional>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

// Runs a command to its end (killed after 10 s) and gives its output, or nothing when it
// failed.
std::optional<QString> output(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(program, args);
  if (!p.waitForFinished(10000)) {
    p.kill();
    p.waitForFinished(2000);
    return std::nullopt;
  }
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return std::nullopt;
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Polls `check` every 100 ms until it holds or `timeoutMs` passes.
bool waitFor(const std::function<bool()>& check, int timeoutMs) {
  const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (check()) return true;
    if (Clock::now() > until) return false;
    QThread::msleep(100);
  }
}

// A folder for XDG_RUNTIME_DIR and HOME of its own, with no sound server in it.
QProcessEnvironment privateEnvironment(const QString& dir) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_RUNTIME_DIR", dir);
  env.insert("HOME", dir);
  env.remove("PULSE_SERVER");
  env.remove("QT_QPA_PLATFORM");
  return env;
}

class SoundServer {
 public:
  SoundServer() {
    if (!dir_.isValid()) {
      why_ = "no temporary folder";
      return;
    }
    env_ = privateEnvironment(dir_.path());
    if (QStandardPaths::findExecutable("pulseaudio").isEmpty() || QStandardPaths::findExecutable("pactl").isEmpty()) {
      why_ = "pulseaudio or pactl is not installed";
      return;
    }
    server_.setProcessEnvironment(env_);
    server_.start("pulseaudio", {"-n", "--daemonize=no", "--exit-idle-time=-1", "-L", "module-null-sink", "-L",
                                 "module-native-protocol-unix"});
    if (!server_.waitForStarted(5000)) {
      why_ = "pulseaudio did not start";
      return;
    }
    ok_ = waitFor([&] { return server_.state() != QProcess::Running || output("pactl", {"info"}, env_).has_value(); },
                  15000);
    ok_ = ok_ && server_.state() == QProcess::Running;
    if (!ok_) why_ = "pulseaudio did not answer: " + QString::fromUtf8(server_.readAllStandardError()).trimmed();
  }
  ~SoundServer() {
    if (server_.state() == QProcess::NotRunning) return;
    server_.terminate();
    if (!server_.waitForFinished(5000)) {
      server_.kill();
      server_.waitForFinished(2000);
    }
  }
  bool ok() const { return ok_; }
  QString why() const { return why_; }
  const QProcessEnvironment& environment() const { return env_; }

  // The streams playing on the sink, by index.
  QStringList streams() const {
    QStringList indices;
    for (const QString& line : output("pactl", {"list", "short", "sink-inputs"}, env_).value_or("").split('\n'))
      if (!line.trimmed().isEmpty()) indices << line.split('\t').first();
    return indices;
  }
  // The streams with their properties, as pactl lists them.
  QString details() const { return output("pactl", {"list", "sink-inputs"}, env_).value_or(""); }

 private:
  QTemporaryDir dir_;
  QProcessEnvironment env_;
  QProcess server_;
  bool ok_ = false;
  QString why_;
};

struct Window {
  int x = 0, y = 0, w = 0, h = 0;
};

// Xvfb and the program on it, started with the given environment.
class Screen {
 public:
  explicit Screen(QProcessEnvironment env) : env_(std::move(env)) {
    xvfb_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    if (!xvfb_.waitForReadyRead(10000)) return;
    const QString number = QString::fromUtf8(xvfb_.readLine()).trimmed();
    if (number.isEmpty()) return;
    env_.insert("DISPLAY", ":" + number);
    ok_ = true;
  }
  ~Screen() {
    for (QProcess* p : {&game_, &xvfb_}) {
      if (p->state() == QProcess::NotRunning) continue;
      p == &game_ ? p->kill() : p->terminate();
      p->waitForFinished(5000);
    }
  }
  bool ok() const { return ok_; }

  bool startGame(const QString& programDir = TP_PROGRAM_DIR) {
    game_.setProcessEnvironment(env_);
    game_.setWorkingDirectory(QDir::rootPath());
    game_.start(programDir + "/tessaly-puzzle", {});
    return game_.waitForStarted(5000);
  }
  // What the program wrote on standard error: all of it once it has been ended.
  QString endAndReadErrors() {
    game_.kill();
    game_.waitForFinished(5000);
    return QString::fromUtf8(game_.readAllStandardError());
  }
  qint64 pid() const { return game_.processId(); }
  bool running() const { return game_.state() == QProcess::Running; }

  // A visible window of the game with this size in pixels.
  std::optional<Window> waitForWindow(int w, int h) {
    std::optional<Window> found;
    waitFor(
        [&] {
          const auto ids = output("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid())}, env_);
          for (const QString& id : ids.value_or("").split('\n', Qt::SkipEmptyParts)) {
            Window win;
            for (const QString& line :
                 output("xdotool", {"getwindowgeometry", "--shell", id}, env_).value_or("").split('\n')) {
              const auto kv = line.split('=');
              if (kv.size() != 2) continue;
              if (kv[0] == "X") win.x = kv[1].toInt();
              if (kv[0] == "Y") win.y = kv[1].toInt();
              if (kv[0] == "WIDTH") win.w = kv[1].toInt();
              if (kv[0] == "HEIGHT") win.h = kv[1].toInt();
            }
            if (win.w == w && win.h == h) found = win;
          }
          return found.has_value() || !running();
        },
        30000);
    return found;
  }
  void click(const Window& win, int x, int y) {
    output("xdotool", {"mousemove", QString::number(win.x + x), QString::number(win.y + y), "click", "1"}, env_);
  }
  // Whether the program has mapped a library whose name holds `name`.
  bool mapped(const QString& name) const {
    QFile maps(QString("/proc/%1/maps").arg(pid()));
    return maps.open(QIODevice::ReadOnly) && QString::fromUtf8(maps.readAll()).contains(name);
  }

 private:
  QProcessEnvironment env_;
  QProcess xvfb_;
  QProcess game_;
  bool ok_ = false;
};

}  // namespace

TEST(EndToEndSound, TheIntroPlaysAtTheMenuAndTheGameTuneInTheGame) {
  SoundServer sound;
  if (!sound.ok()) GTEST_SKIP() << "no PulseAudio server to play on: " << sound.why().toStdString();
  Screen screen(sound.environment());
  ASSERT_TRUE(screen.ok()) << "Xvfb did not start";
  ASSERT_TRUE(screen.startGame());

  const auto menu = screen.waitForWindow(351, 275);
  ASSERT_TRUE(menu) << "the menu window did not appear";
  QString intro;
  ASSERT_TRUE(waitFor(
      [&] {
        const QStringList s = sound.streams();
        if (s.size() == 1) intro = s.first();
        return !intro.isEmpty();
      },
      15000))
      << "no stream on the sink at the menu";
  EXPECT_TRUE(sound.details().contains(QString("application.process.id = \"%1\"").arg(screen.pid())))
      << "the stream is not the game's:\n"
      << sound.details().toStdString();
  EXPECT_TRUE(screen.mapped("libfluidsynth"));

  // Play stops the intro and starts the game tune: a stream of its own.
  screen.click(*menu, 48 + 16, 68 + 16);
  ASSERT_TRUE(screen.waitForWindow(684, 495)) << "the game window did not appear";
  QStringList during;
  EXPECT_TRUE(waitFor(
      [&] {
        during = sound.streams();
        return during.size() == 1 && during.first() != intro;
      },
      15000))
      << "no new stream for the game tune: " << during.join(' ').toStdString() << " after " << intro.toStdString();
  EXPECT_TRUE(screen.running());
}

TEST(EndToEndSound, WithoutASoundDeviceTheSynthesizerIsNeverLoaded) {
  const QStringList cards = QDir("/dev/snd").entryList({"pcmC*D*p"}, QDir::System);
  if (!cards.isEmpty()) GTEST_SKIP() << "this machine has a sound card";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Screen screen(privateEnvironment(dir.path()));
  ASSERT_TRUE(screen.ok()) << "Xvfb did not start";
  ASSERT_TRUE(screen.startGame());
  const auto menu = screen.waitForWindow(351, 275);
  ASSERT_TRUE(menu) << "the menu window did not appear";
  QThread::msleep(1500);  // well past the first paint, when the synthesizer would load
  EXPECT_FALSE(screen.mapped("libfluidsynth"));
  screen.click(*menu, 48 + 16, 68 + 16);
  ASSERT_TRUE(screen.waitForWindow(684, 495)) << "the game window did not appear";
  QThread::msleep(1000);
  EXPECT_FALSE(screen.mapped("libfluidsynth"));
  EXPECT_FALSE(screen.mapped("libpulse"));
  EXPECT_TRUE(screen.running());
}

// With a sound device, a tune that cannot be read is named once on standard error; the
// other tune still plays. Without a device the same game says nothing.
TEST(EndToEndSound, ATuneThatCannotBeReadIsNamedOnceWhereThereIsASoundDevice) {
  SoundServer sound;
  if (!sound.ok()) GTEST_SKIP() << "no PulseAudio server to play on: " << sound.why().toStdString();
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString copy = tmp.path() + "/tessaly";
  ASSERT_TRUE(output("cp", {"-a", TP_PROGRAM_DIR, copy}, sound.environment())) << "no copy of the program";
  const QString intro = copy + "/Data/Music/TYIntro.mus";
  {
    QFile broken(intro);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("RIFF....WAVEfmt ");
  }

  for (bool device : {true, false}) {
    SCOPED_TRACE(device ? "a sound device" : "no sound device");
    QTemporaryDir none;
    Screen screen(device ? sound.environment() : privateEnvironment(none.path()));
    ASSERT_TRUE(screen.ok()) << "Xvfb did not start";
    ASSERT_TRUE(screen.startGame(copy));
    const auto menu = screen.waitForWindow(351, 275);
    ASSERT_TRUE(menu) << "the menu window did not appear; " << (screen.running() ? "running" : "ended")
                      << ", said: " << screen.endAndReadErrors().toStdString();
    QThread::msleep(500);
    screen.click(*menu, 48 + 16, 68 + 16);  // Play: the game tune, which can be read
    ASSERT_TRUE(screen.waitForWindow(684, 495)) << "the game window did not appear";
    if (device) {
      EXPECT_TRUE(waitFor([&] { return sound.streams().size() == 1; }, 15000)) << "the game tune does not play";
    } else {
      QThread::msleep(1000);
    }
    const QString said = screen.endAndReadErrors();
    EXPECT_EQ(said.toStdString(),
              device ? ("tessaly-puzzle: music is off: cannot read the tune " + intro + "\n").toStdString() : "");
  }
}
