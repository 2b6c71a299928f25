#include "view/start_messages.h"

#include <unistd.h>

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <vector>

namespace forms::qt {
namespace {

struct Held {
  QtMsgType type;
  const char* file;  // the context's strings are the toolkit's static ones
  int line;
  const char* function;
  const char* category;
  QString text;
};

struct State {
  std::string program;
  std::function<std::optional<std::string>()> whyNoDesktop;
  QtMessageHandler previous = nullptr;
  std::vector<Held> held;
  bool active = false;
};

State& state() {
  static State s;
  return s;
}

void sayHeld(QtMessageHandler to) {
  for (const Held& h : state().held) to(h.type, QMessageLogContext(h.file, h.line, h.function, h.category), h.text);
  state().held.clear();
}

void hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  State& s = state();
  if (type != QtFatalMsg) {
    s.held.push_back({type, context.file, context.line, context.function, context.category, text});
    return;
  }
  if (std::optional<std::string> why = s.whyNoDesktop ? s.whyNoDesktop() : std::nullopt) {
    std::fprintf(stderr, "%s: %s\n", s.program.c_str(), why->c_str());
    std::fflush(stderr);
    ::_exit(1);
  }
  // Something else went wrong: everything the toolkit said, as it would have said it; the
  // toolkit then ends the program as it always does.
  sayHeld(s.previous);
  s.previous(type, context, text);
}

}  // namespace

StartMessages::StartMessages(std::string program, std::function<std::optional<std::string>()> whyNoDesktop) {
  State& s = state();
  s.program = std::move(program);
  s.whyNoDesktop = std::move(whyNoDesktop);
  s.previous = qInstallMessageHandler(hold);
  s.active = true;
}

void StartMessages::release() {
  State& s = state();
  if (!s.active) return;
  s.active = false;
  qInstallMessageHandler(s.previous);
  sayHeld(s.previous);
}

}  // namespace forms::qt
