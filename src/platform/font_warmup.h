#pragma once
// Reading the font configuration (some hundred small files) is the slowest step before the
// first text can be drawn. This reads it on a thread of its own while the first window is
// made; the toolkit then finds it ready. The configuration reads the environment, so the
// thread is started once the application object exists (it changes the environment and
// the locale while it is made) and nothing changes them afterwards.
#include <thread>

namespace platform {

class FontWarmUp {
 public:
  FontWarmUp();
  ~FontWarmUp() { wait(); }
  FontWarmUp(const FontWarmUp&) = delete;
  FontWarmUp& operator=(const FontWarmUp&) = delete;

  // Returns once the configuration is read. To be called before the first text is laid
  // out, so that the toolkit does not read it a second time meanwhile.
  void wait() {
    if (worker_.joinable()) worker_.join();
  }

 private:
  std::thread worker_;
};

}  // namespace platform
