#include "design/foundation/SystemFonts.h"

#include <fontconfig/fontconfig.h>

#include <future>

namespace vto::SystemFonts {

void readAhead() {
  // Fontconfig loads its configuration once per process, safely from any thread: the font
  // database of the main thread finds it loaded, or loads it itself if it asks first.
  static const std::future<FcBool> reading =
      std::async(std::launch::async, [] { return FcInit(); });
}

} // namespace vto::SystemFonts
