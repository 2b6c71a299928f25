#include "platform/font_warmup.h"

#include <fontconfig/fontconfig.h>
#include <locale.h>

#include <system_error>

namespace platform {

FontWarmUp::FontWarmUp() {
  try {
    worker_ = std::thread([] {
      const locale_t own = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
      if (own) uselocale(own);
      FcInit();
      if (own) {
        uselocale(LC_GLOBAL_LOCALE);
        freelocale(own);
      }
    });
  } catch (const std::system_error&) {
    // No thread to be had: the toolkit reads the configuration itself.
  }
}

}  // namespace platform
