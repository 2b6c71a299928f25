#include "platform/font_warmup.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace platform {

FontWarmUp::FontWarmUp() {
  try {
    worker_ = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
    // No thread to be had: the toolkit reads the configuration itself.
  }
}

}  // namespace platform
