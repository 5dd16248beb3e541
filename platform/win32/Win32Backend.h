// Everything the Win32 program entry needs: builds the backend objects of one process
// and hands them out as the platform layer's Platform.
#pragma once

#include "platform/Platform.h"
#include "platform/win32/Win32Application.h"
#include "platform/win32/Win32OsServices.h"
#include "platform/win32/Win32Settings.h"
#include "platform/win32/Win32Timer.h"
#include "platform/win32/WindowClass.h"

#include <windows.h>

namespace orbelia::platform::win32 {

class Win32Backend {
 public:
  // iconResourceId: the program's icon for the form's window class (0 for none).
  Win32Backend(HINSTANCE instance, int iconResourceId);
  Win32Backend(const Win32Backend&) = delete;
  Win32Backend& operator=(const Win32Backend&) = delete;

  Win32Application& application() { return application_; }
  // Valid while the backend lives; forms made by createForm must go before it.
  Platform platform();

 private:
  WindowClass formClass_;
  WindowClass timerClass_;
  Win32Application application_;
  TimerHost timerHost_;
  Win32OsServices os_;
  Win32SettingsStore settings_;
};

}  // namespace orbelia::platform::win32
