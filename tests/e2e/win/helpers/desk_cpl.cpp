// Test double for Windows' desk.cpl, the display control panel that holds the Screen Saver
// settings. The request to open it is appended to C:\orbelia-test\desk-cpl-calls.txt as one
// line, "open <command line>": the control panel's command line names the page asked for
// (`control.exe desk.cpl,,@screensaver`), which Wine's control panel does not pass on.
#include <windows.h>

#include <cpl.h>

#include <cstdio>

namespace {

constexpr const char* callsPath = "C:\\orbelia-test\\desk-cpl-calls.txt";

void recordOpen() {
  FILE* file = std::fopen(callsPath, "ab");
  if (file == nullptr) return;
  char commandLine[1024] = {};
  WideCharToMultiByte(CP_UTF8, 0, GetCommandLineW(), -1, commandLine, sizeof(commandLine) - 1,
                      nullptr, nullptr);
  std::fprintf(file, "open %s\n", commandLine);
  std::fclose(file);
}

}  // namespace

extern "C" __declspec(dllexport) LONG APIENTRY
    CPlApplet(HWND, UINT message, LPARAM, LPARAM lParam2) {
  switch (message) {
    case CPL_INIT:
      return TRUE;
    case CPL_GETCOUNT:
      return 1;
    case CPL_INQUIRE: {
      auto* info = reinterpret_cast<CPLINFO*>(lParam2);
      info->idIcon = CPL_DYNAMIC_RES;
      info->idName = CPL_DYNAMIC_RES;
      info->idInfo = CPL_DYNAMIC_RES;
      info->lData = 0;
      return 0;
    }
    case CPL_NEWINQUIRE: {
      auto* info = reinterpret_cast<NEWCPLINFOW*>(lParam2);
      *info = NEWCPLINFOW{};
      info->dwSize = sizeof(NEWCPLINFOW);
      lstrcpynW(info->szName, L"Display", ARRAYSIZE(info->szName));
      return 0;
    }
    case CPL_STARTWPARMSW:
      recordOpen();
      return TRUE;
    case CPL_DBLCLK:
      recordOpen();
      return 0;
    default:
      return 0;
  }
}
