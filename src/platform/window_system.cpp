#include "platform/window_system.h"

#include <QByteArray>
#include <QtGlobal>

namespace platform {

std::optional<std::string> PreferredQtPlatform(const char* qtPlatformVariable, const char* display) {
  const bool playerChose = qtPlatformVariable && *qtPlatformVariable;
  const bool xServer = display && *display;
  if (playerChose || !xServer) return std::nullopt;
  return "xcb";
}

void ChoosePreferredQtPlatform() {
  const QByteArray chosen = qgetenv("QT_QPA_PLATFORM"), display = qgetenv("DISPLAY");
  if (auto platform = PreferredQtPlatform(chosen.constData(), display.constData()))
    qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(*platform));
}

}  // namespace platform
