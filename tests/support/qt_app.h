#pragma once
// One application object for the tests that draw with Qt, on the offscreen platform.
#include <QApplication>

inline QApplication& testApp() {
  static int argc = 1;
  static char name[] = "tp_tests";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}
