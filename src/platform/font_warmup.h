#pragma once
// Reading the font configuration (some hundred small files) is the slowest step before the
// first text can be drawn. This reads it on a thread of its own while the toolkit starts;
// the toolkit then finds it ready. The configuration reads the environment: the thread is
// to be started once the program's own changes to it are made (the toolkit itself only
// removes a variable while it starts, which never moves the environment). It keeps a
// locale of its own, as the toolkit sets the process's one meanwhile.
#include <thread>

namespace platform {

class FontWarmUp {
 public:
  FontWarmUp();
  ~FontWarmUp() { wait(); }
  FontWarmUp(const FontWarmUp&) = delete;
  FontWarmUp& operator=(const FontWarmUp&) = delete;

  // Returns once the configuration is read.
  void wait() {
    if (worker_.joinable()) worker_.join();
  }

 private:
  std::thread worker_;
};

}  // namespace platform
