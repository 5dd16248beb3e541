// Reports what Win32 sees of the saver's windows, for the Wine tests to assert on.
//   win-probe window CLASS  the first visible top-level window of that class: style,
//                           extended style, rectangle, screen size, foreground, pointer
//   win-probe texts TITLE   the texts of the child windows of the visible dialog box TITLE
//   win-probe dialog TITLE  the same, with the dialog's owner, client size and the state of
//                           its check boxes and sliders
//   win-probe host SECONDS  shows a top-level window for that long, as the display settings
//                           would, and prints its handle (decimal) first
//   win-probe hold-mutex NAME SECONDS
//                           holds the named mutex as a running saver does, prints "held"
//   win-probe monitors      every monitor as Windows reports it, and the virtual screen
// Prints key=value lines; exit 1 when no such window exists.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int reportWindow(const char* className) {
  HWND window = FindWindowA(className, nullptr);
  if (window == nullptr || !IsWindowVisible(window)) {
    std::printf("found=0\n");
    return 1;
  }
  const LONG style = GetWindowLongA(window, GWL_STYLE);
  const LONG exStyle = GetWindowLongA(window, GWL_EXSTYLE);
  RECT rect{};
  GetWindowRect(window, &rect);
  CURSORINFO cursor{};
  cursor.cbSize = sizeof(cursor);
  GetCursorInfo(&cursor);
  std::printf("found=1\n");
  std::printf("popup=%d\n", (style & WS_POPUP) != 0 ? 1 : 0);
  std::printf("caption=%d\n", (style & WS_CAPTION) == WS_CAPTION ? 1 : 0);
  std::printf("thickframe=%d\n", (style & WS_THICKFRAME) != 0 ? 1 : 0);
  std::printf("child=%d\n", (style & WS_CHILD) != 0 ? 1 : 0);
  std::printf("topmost=%d\n", (exStyle & WS_EX_TOPMOST) != 0 ? 1 : 0);
  std::printf("rect=%ld,%ld,%ld,%ld\n", rect.left, rect.top, rect.right, rect.bottom);
  std::printf("screen=0,0,%d,%d\n", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  std::printf("foreground=%d\n", GetForegroundWindow() == window ? 1 : 0);
  // The pointer state of the foreground thread, which is the saver's when it has the focus.
  std::printf("cursor-showing=%d\n", (cursor.flags & CURSOR_SHOWING) != 0 ? 1 : 0);
  return 0;
}

BOOL CALLBACK printChild(HWND child, LPARAM detailed) {
  char className[64] = {};
  char text[512] = {};
  GetClassNameA(child, className, sizeof(className));
  GetWindowTextA(child, text, sizeof(text));
  std::printf("child class=%s text=%s\n", className, text);
  if (detailed == 0) return TRUE;
  const LONG style = GetWindowLongA(child, GWL_STYLE);
  if (std::strcmp(className, TRACKBAR_CLASSA) == 0) {
    std::printf("trackbar min=%ld max=%ld pos=%ld\n",
                static_cast<long>(SendMessageA(child, TBM_GETRANGEMIN, 0, 0)),
                static_cast<long>(SendMessageA(child, TBM_GETRANGEMAX, 0, 0)),
                static_cast<long>(SendMessageA(child, TBM_GETPOS, 0, 0)));
    std::printf("trackbar ticks-below=%d tabstop=%d\n", (style & TBS_BOTH) == TBS_BOTTOM ? 1 : 0,
                (style & WS_TABSTOP) != 0 ? 1 : 0);
  } else if (std::strcmp(className, "Button") == 0 && (style & BS_TYPEMASK) == BS_AUTOCHECKBOX) {
    std::printf("checkbox text=%s checked=%d\n", text,
                SendMessageA(child, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0);
  } else if (std::strcmp(className, "Button") == 0 && (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
    std::printf("default button text=%s\n", text);
  }
  return TRUE;
}

struct DialogSearch {
  const char* title;
  HWND found;
};

// A visible dialog box (class #32770) with that title; the saver's own hidden form may
// carry the same caption.
BOOL CALLBACK matchDialog(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<DialogSearch*>(lParam);
  char className[64] = {};
  char text[512] = {};
  GetClassNameA(window, className, sizeof(className));
  GetWindowTextA(window, text, sizeof(text));
  if (IsWindowVisible(window) && std::strcmp(className, "#32770") == 0 &&
      std::strcmp(text, search->title) == 0) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

int reportTexts(const char* title, bool detailed) {
  DialogSearch search{title, nullptr};
  EnumWindows(matchDialog, reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr) {
    std::printf("found=0\n");
    return 1;
  }
  std::printf("found=1\n");
  if (detailed) {
    HWND owner = GetWindow(search.found, GW_OWNER);
    RECT client{};
    GetClientRect(search.found, &client);
    std::printf("owner=%llu\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(owner)));
    std::printf("owner-enabled=%d\n", owner != nullptr && IsWindowEnabled(owner) ? 1 : 0);
    std::printf("client=%ldx%ld\n", client.right - client.left, client.bottom - client.top);
  }
  EnumChildWindows(search.found, printChild, detailed ? 1 : 0);
  return 0;
}

int showHost(int seconds) {
  HWND window =
      CreateWindowExA(0, "STATIC", "Display settings stand-in", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                      40, 40, 400, 300, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (window == nullptr) return 1;
  std::printf("%llu\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
  std::fflush(stdout);
  const DWORD end = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
  MSG message{};
  while (static_cast<LONG>(end - GetTickCount()) > 0) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }
  DestroyWindow(window);
  return 0;
}

int holdMutex(const char* name, const char* seconds) {
  HANDLE mutex = CreateMutexA(nullptr, TRUE, name);
  if (mutex == nullptr || GetLastError() != 0) {
    std::printf("held=0\n");
    return 1;
  }
  std::printf("held=1\n");
  std::fflush(stdout);
  Sleep(static_cast<DWORD>(std::atoi(seconds)) * 1000);
  CloseHandle(mutex);
  return 0;
}

BOOL CALLBACK printMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (!GetMonitorInfoA(monitor, &info)) return TRUE;
  const RECT& r = info.rcMonitor;
  std::printf("monitor=%ld,%ld,%ld,%ld primary=%d\n", r.left, r.top, r.right, r.bottom,
              (info.dwFlags & MONITORINFOF_PRIMARY) != 0 ? 1 : 0);
  return TRUE;
}

int reportMonitors() {
  std::printf("monitors=%d\n", GetSystemMetrics(SM_CMONITORS));
  EnumDisplayMonitors(nullptr, nullptr, printMonitor, 0);
  std::printf("virtual=%d,%d,%d,%d\n", GetSystemMetrics(SM_XVIRTUALSCREEN),
              GetSystemMetrics(SM_YVIRTUALSCREEN),
              GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
              GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "hold-mutex") == 0) return holdMutex(argv[2], argv[3]);
  if (argc == 3 && std::strcmp(argv[1], "window") == 0) return reportWindow(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "texts") == 0) return reportTexts(argv[2], false);
  if (argc == 3 && std::strcmp(argv[1], "dialog") == 0) return reportTexts(argv[2], true);
  if (argc == 3 && std::strcmp(argv[1], "host") == 0) return showHost(std::atoi(argv[2]));
  if (argc == 2 && std::strcmp(argv[1], "monitors") == 0) return reportMonitors();
  std::fprintf(stderr,
               "usage: win-probe window CLASS | texts TITLE | dialog TITLE | host SECONDS | "
               "hold-mutex NAME SECONDS | monitors\n");
  return 2;
}
