// Program start: the runtime on the real clock, the Qt view, the platform's services,
// and the start-up window.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/mci.h"
#include "platform/paths.h"
#include "platform/pictures.h"
#include "platform/sequencer.h"
#include "platform/start_environment.h"
#include "platform/url_opener.h"
#include "platform/window_system.h"
#include "shell/window_navigation.h"
#include "view/font_warmup.h"
#include "view/picture_reader.h"
#include "view/qt_host.h"
#include "view/start_messages.h"

namespace {

// Runs `then` once, after the first paint of any window has been handed to the screen.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(std::function<void()> then) : then_(std::move(then)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && then_) {
      qApp->removeEventFilter(this);
      // Queued: the paint is flushed to the window system before this runs.
      QTimer::singleShot(0, qApp, std::exchange(then_, nullptr));
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> then_;
};

}  // namespace

int main(int argc, char** argv) {
  // What the player started the game with, before the game changes anything: the browser
  // gets that.
  platform::KeepStartEnvironment();
  // Without a desktop to show on, say so in one line, as desktop programs do (the toolkit
  // would abort, with advice that does not fit). Whether the X server named answers is asked
  // only if the toolkit cannot reach it (StartMessages below).
  const auto variable = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  const auto chosen = variable("QT_QPA_PLATFORM"), display = variable("DISPLAY"), wayland = variable("WAYLAND_DISPLAY");
  const auto missingDesktop = [&](const std::function<bool(const char*)>& canOpenDisplay) {
    const auto c = [](const std::optional<std::string>& v) { return v ? v->c_str() : nullptr; };
    return platform::MissingDesktop(c(chosen), c(display), c(wayland), canOpenDisplay);
  };
  if (const auto missing = missingDesktop([](const char*) { return true; })) {
    std::fprintf(stderr, "tessaly-puzzle: %s\n", missing->c_str());
    return 1;
  }
  // The game takes no arguments: Qt sees only the program name.
  (void)argc;
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  // The environment is settled first: nothing may change it once other threads run.
  platform::SetToolkitEnvironment();

  // What the first window needs besides the toolkit is read on threads of their own while
  // the toolkit starts: the font configuration (then the toolkit's list of fonts), and the
  // window's pictures. Neither uses the process's locale, which the toolkit sets meanwhile.
  // Both threads are made before either starts work (see FontWarmUp).
  forms::qt::FontWarmUp fonts;
  forms::Services services;
  services.programFolder = platform::programFolder();
  DescribeProgram(services);
  platform::FilePictureSource files(forms::qt::ReadPictureWithToolkit);
  platform::PrefetchedPictureSource pictures(files);
  pictures.start([services] { return StartupPictures(services); });
  fonts.begin();
  platform::CachedPictureSource art(pictures);

  forms::qt::StartMessages startMessages("tessaly-puzzle", [&]() -> std::optional<std::string> {
    if (auto missing = missingDesktop(platform::CanOpenXDisplay)) return missing;
    // A Wayland desktop without an X server: the toolkit could not start on Wayland alone.
    if (!chosen && !display && wayland)
      return "needs a graphical desktop: no DISPLAY is set, and the toolkit could not start on Wayland display " +
             *wayland;
    return std::nullopt;
  });
  QApplication app(qtArgc, qtArgv);
  startMessages.release();
  const auto fontList = fonts.toolkitStarted();
  app.setQuitOnLastWindowClosed(false);  // the program ends when its records window closes

  // The synthesizer loads (when there is an audio output at all) only once the first
  // window is on screen; a tune asked for before then starts when it is ready.
  auto engine = std::make_shared<platform::FluidSynthEngine>();
  engine->hold();
  FirstPaint firstPaint([engine] { engine->release(); });
  app.installEventFilter(&firstPaint);
  platform::MciInterpreter mci(platform::fluidSequencerFactory(engine));
  platform::DesktopOpener opener;

  services.pictures = &pictures;
  services.art = &art;
  services.mci = &mci;
  services.opener = &opener;

  forms::SystemClock clock;
  forms::qt::QtHost host;
  forms::Runtime rt(clock, host, services);
  host.attach(rt);
  {
    forms::Runtime::Dispatch start(rt);
    StartProgram(rt);
  }
  if (rt.ended()) return 0;
  return app.exec();
}
