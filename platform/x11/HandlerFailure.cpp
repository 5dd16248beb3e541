// Where the X11 backend reports a handler that failed: stderr, which XScreenSaver keeps.
#include <cstdio>

#include "platform/HandlerGuard.h"

namespace orbelia::platform {

void reportHandlerFailure(const char* what, const char* detail) noexcept {
  std::fprintf(stderr, "orbelia: %s failed: %s\n", what, detail);
}

}  // namespace orbelia::platform
