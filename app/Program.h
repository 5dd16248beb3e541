// The program from start-up to teardown, on whichever platform backend and renderer the
// entry chose.
#pragma once

#include "form/SScene.h"
#include "platform/Platform.h"

namespace orbelia::app {

inline constexpr const char* kApplicationTitle = "Orbelia Screensaver";

// Returns the process's exit code.
int runProgram(platform::Platform& platform, form::FormServices services);

}  // namespace orbelia::app
