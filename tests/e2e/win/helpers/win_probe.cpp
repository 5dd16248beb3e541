// Reports what Win32 sees of the saver's windows, for the Wine tests to assert on.
//   win-probe window CLASS  the first visible top-level window of that class: style,
//                           extended style, rectangle, screen size, foreground, pointer
//   win-probe texts TITLE   the texts of the child windows of the visible dialog box TITLE
//   win-probe monitors      every monitor as Windows reports it, and the virtual screen
// Prints key=value lines; exit 1 when no such window exists.
#include <windows.h>

#include <cstdio>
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

BOOL CALLBACK printChild(HWND child, LPARAM) {
  char className[64] = {};
  char text[512] = {};
  GetClassNameA(child, className, sizeof(className));
  GetWindowTextA(child, text, sizeof(text));
  std::printf("child class=%s text=%s\n", className, text);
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

int reportTexts(const char* title) {
  DialogSearch search{title, nullptr};
  EnumWindows(matchDialog, reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr) {
    std::printf("found=0\n");
    return 1;
  }
  std::printf("found=1\n");
  EnumChildWindows(search.found, printChild, 0);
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
  if (argc == 3 && std::strcmp(argv[1], "window") == 0) return reportWindow(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "texts") == 0) return reportTexts(argv[2]);
  if (argc == 2 && std::strcmp(argv[1], "monitors") == 0) return reportMonitors();
  std::fprintf(stderr, "usage: win-probe window CLASS | texts TITLE | monitors\n");
  return 2;
}
