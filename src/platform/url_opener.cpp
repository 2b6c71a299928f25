#include "platform/url_opener.h"

#include <QProcess>
#include <QStringList>

namespace platform {

DesktopOpener::DesktopOpener()
    : launch_([](const std::string& program, const std::vector<std::string>& args) {
        QStringList list;
        for (const auto& a : args) list << QString::fromStdString(a);
        // The opener and the browser it starts talk on their own streams (with no browser,
        // a screenful of errors): none of it belongs on the game's terminal.
        QProcess process;
        process.setProgram(QString::fromStdString(program));
        process.setArguments(list);
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        return process.startDetached();
      }) {}

void DesktopOpener::open(const std::string& url) {
  if (url.empty()) return;
  launch_("xdg-open", {url});  // whether a browser came up is not the game's to tell
}

}  // namespace platform
