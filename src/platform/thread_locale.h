#pragma once
// A C locale of this thread's own for as long as the object lives: a worker that runs while
// the toolkit sets the process's locale then reads none of it.
#include <locale.h>

namespace platform {

class OwnCLocale {
 public:
  OwnCLocale() : own_(newlocale(LC_ALL_MASK, "C", locale_t(nullptr))) {
    if (own_) uselocale(own_);
  }
  ~OwnCLocale() {
    if (!own_) return;
    uselocale(LC_GLOBAL_LOCALE);
    freelocale(own_);
  }
  OwnCLocale(const OwnCLocale&) = delete;
  OwnCLocale& operator=(const OwnCLocale&) = delete;

 private:
  locale_t own_;
};

}  // namespace platform
