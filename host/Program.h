// The program from start-up to teardown, on whichever platform backend the entry built.
#pragma once

#include "platform/Platform.h"

namespace orbelia::host {

inline constexpr const char* kApplicationTitle = "Orbelia Screensaver";

// Returns the process's exit code.
int runProgram(platform::Platform& platform);

}  // namespace orbelia::host
