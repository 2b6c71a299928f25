#include "platform/font_warmup.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

#include "platform/thread_locale.h"

namespace platform {

FontWarmUp::FontWarmUp() {
  try {
    worker_ = std::thread([] {
      const OwnCLocale locale;
      FcInit();
    });
  } catch (const std::system_error&) {
    // No thread to be had: the toolkit reads the configuration itself.
  }
}

}  // namespace platform
