#include "platform/url_opener.h"

#include <QProcess>
#include <QStringList>

namespace platform {

DesktopOpener::DesktopOpener()
    : launch_([](const std::string& program, const std::vector<std::string>& args) {
        QStringList list;
        for (const auto& a : args) list << QString::fromStdString(a);
        return QProcess::startDetached(QString::fromStdString(program), list);
      }) {}

void DesktopOpener::open(const std::string& url) {
  if (url.empty()) return;
  launch_("xdg-open", {url});
}

}  // namespace platform
