/*
 * Runs the font configuration's start-up and the toolkit's font list on a worker thread,
 * coordinated by one mutex and condition variable. The worker waits until begin() or a release,
 * then reads the configuration under its own locale, sets configured_ and waits for release. It
 * fills the font list only when toolkitStarted() released it, not finish(). If no thread can be
 * made, every call returns at once.
 */
#include "view/font_warmup.h"

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>
#include <QStringList>
#include <system_error>

#include "platform/thread_locale.h"

namespace forms::qt {

FontWarmUp::FontWarmUp() {
  try {
    worker_ = std::thread([this] {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return begun_ || released_; });
      if (!begun_) return;
      lock.unlock();
      const platform::OwnCLocale locale;
      FcInit();
      lock.lock();
      configured_ = true;
      changed_.notify_all();
      changed_.wait(lock, [this] { return released_; });
      if (!fillList_) return;
      lock.unlock();
      QFontDatabase::families();  // the toolkit's font list, kept for every thread
    });
  } catch (const std::system_error&) {
    // No thread to be had: the toolkit reads the configuration itself.
  }
}

void FontWarmUp::begin() {
  const std::lock_guard lock(mutex_);
  if (released_) return;
  begun_ = true;
  changed_.notify_all();
}

FontWarmUp::ListInUse FontWarmUp::toolkitStarted() {
  if (worker_.joinable()) {
    begin();
    std::unique_lock lock(mutex_);
    fillList_ = !released_;
    released_ = true;
    changed_.notify_all();
    // Here !begun_ means a release came before any begin(), so the worker read no configuration
    // and there is nothing to wait for.
    changed_.wait(lock, [this] { return configured_ || !begun_; });  // not begun: ended before
  }
  return ListInUse(*this);
}

void FontWarmUp::finish() {
  if (!worker_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  worker_.join();
}

}  // namespace forms::qt
