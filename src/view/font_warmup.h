#pragma once
// Reading the font configuration (some hundred small files) and making the toolkit's list
// of fonts from it are the slowest steps before the first text can be drawn. A thread of
// their own does both: the configuration while the toolkit starts, the list once the
// application object exists (the font database comes with it), while the first window is
// made. The configuration reads the environment: the thread is to be started once the
// program's own changes to it are made (the toolkit itself only removes a variable while
// it starts, which never moves the environment). It keeps a locale of its own, as the
// toolkit sets the process's one meanwhile.
//
// The thread is made idle and starts reading at begin(): a program that makes another
// thread too makes it in between. A thread that starts work at once holds up the one that
// made it (it may run first on the same processor, and making a thread while another one
// maps memory waits for it): up to some milliseconds on a virtual machine.
#include <condition_variable>
#include <mutex>
#include <thread>

namespace forms::qt {

class FontWarmUp {
 public:
  FontWarmUp();
  ~FontWarmUp() { finish(); }
  FontWarmUp(const FontWarmUp&) = delete;
  FontWarmUp& operator=(const FontWarmUp&) = delete;

  // Ends the thread's work when it goes: to be kept no longer than the application object.
  class ListInUse {
   public:
    explicit ListInUse(FontWarmUp& fonts) : fonts_(fonts) {}
    ~ListInUse() { fonts_.finish(); }
    ListInUse(const ListInUse&) = delete;
    ListInUse& operator=(const ListInUse&) = delete;

   private:
    FontWarmUp& fonts_;
  };

  // From now on the thread reads the configuration.
  void begin();
  // Once the application object is made (begun if it was not): the thread goes on to the
  // toolkit's list of fonts, and this returns once the configuration is read, so the
  // toolkit does not read it again.
  [[nodiscard]] ListInUse toolkitStarted();
  // Returns once the thread is done; it fills no list after this.
  void finish();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool begun_ = false;
  bool configured_ = false;
  bool released_ = false;
  bool fillList_ = false;
  std::thread worker_;
};

}  // namespace forms::qt
