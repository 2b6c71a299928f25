// A second reference for the idle game: a plain Qt 6 window of the game window's size
// doing the least the idle game must do. A label shows the time once a second, and a
// 500 ms timer ticks beside it as the game's banner does.
#include <QApplication>
#include <QLabel>
#include <QTime>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("Clock");
  window.setFixedSize(684, 495);
  QLabel time(&window);
  time.setGeometry(600, 336, 57, 17);
  QTimer clock;
  QObject::connect(&clock, &QTimer::timeout,
                   [&time] { time.setText(QTime::currentTime().toString(QStringLiteral("mm:ss"))); });
  clock.start(1000);
  int ticks = 0;
  QTimer banner;
  QObject::connect(&banner, &QTimer::timeout, [&ticks] { ++ticks; });
  banner.start(500);
  window.show();
  return app.exec();
}
