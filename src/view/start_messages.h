#pragma once
// The toolkit's messages while it starts are held back. Where it cannot reach the window
// system it ends the program with a screenful of advice that does not fit (reinstalling the
// program would not help); the player gets one line saying why instead, and status 1. Asking
// the window system beforehand would cost every start a connection of its own. What is held
// is said as usual once the toolkit has started.
#include <functional>
#include <optional>
#include <string>

namespace forms::qt {

class StartMessages {
 public:
  // `whyNoDesktop` is asked only when the toolkit gives up: the line to print ("needs a
  // graphical desktop: ..."), or nothing when the desktop is not what failed.
  StartMessages(std::string program, std::function<std::optional<std::string>()> whyNoDesktop);
  ~StartMessages() { release(); }
  StartMessages(const StartMessages&) = delete;
  StartMessages& operator=(const StartMessages&) = delete;

  // The toolkit has started: what it said meanwhile is said now, and later messages go
  // their usual way.
  void release();
};

}  // namespace forms::qt
