// Where the Win32 backend reports a handler that failed: the debugger's output (a saver has
// no console), and stderr for a console that runs it.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/HandlerGuard.h"

namespace orbelia::platform {

void reportHandlerFailure(const char* what, const char* detail) noexcept {
  try {
    const std::string line = std::string("Orbelia: ") + what + " failed: " + detail + "\n";
    OutputDebugStringA(line.c_str());
  } catch (...) {
    OutputDebugStringA("Orbelia: a handler failed\n");
  }
  std::fprintf(stderr, "orbelia: %s failed: %s\n", what, detail);
}

}  // namespace orbelia::platform
