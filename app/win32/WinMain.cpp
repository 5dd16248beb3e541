// The Windows program entry of Orbelia.scr: builds the Win32 backend and runs the program.
#include "app/Program.h"
#include "app/win32/resource.h"
#include "dialog/win32/PropDlg.h"
#include "engine/gl/GlRenderer.h"
#include "platform/HandlerGuard.h"
#include "platform/win32/Win32Backend.h"

#include <windows.h>

#include <exception>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/,
                   int /*showCommand*/) {
  // Nothing may unwind out of the entry into the C runtime, and nothing ends it unreported.
  try {
    orbelia::platform::win32::Win32Backend backend(instance, IDI_ORBELIA);
    orbelia::platform::Platform platform = backend.platform();
    orbelia::form::FormServices services;
    services.renderer = orbelia::engine::createGlRenderer();
    services.propertiesDialog = [instance]() -> std::unique_ptr<orbelia::dialog::PropertiesDialog> {
      return std::make_unique<orbelia::dialog::win32::TPropDlg>(
          instance, LoadIconA(instance, MAKEINTRESOURCEA(IDI_ORBELIA)));
    };
    return orbelia::app::runProgram(platform, std::move(services));
  } catch (const std::exception& error) {
    orbelia::platform::reportHandlerFailure("start-up", error.what());
  } catch (...) {
    orbelia::platform::reportHandlerFailure("start-up", "an exception of unknown type");
  }
  return 1;
}
