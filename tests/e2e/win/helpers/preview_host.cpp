// Stands in for the display settings' preview: a window with a borderless preview area of
// a known size, into which it starts "<saver> /p <hwnd>". It checks that the saver embeds
// a child of the area's size, then destroys its window and checks the saver ends.
// Usage: preview-host <saver path> <width> <height> [running ms, default 1000] [patience ms]. The
// patience, when given, bounds both the wait for the child and the wait for the saver's end (an
// emulated saver needs minutes). A line "end" on standard input ends the running time early (a
// script has seen what it waited for). Exit 0 when every check passed.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

constexpr DWORD embedTimeoutMs = 30000;
constexpr DWORD endTimeoutMs = 5000;
// The saver keeps drawing inside the area for a while before the host goes away.
constexpr DWORD defaultRunningMs = 1000;

struct Checks {
  int failures = 0;
  void expect(bool passed, const char* what) {
    std::printf("%s %s\n", passed ? "ok" : "FAIL", what);
    if (!passed) ++failures;
  }
};

// Pumps this thread's messages (the embedded child talks to its parent through them)
// until done() holds or timeoutMs passes; returns whether done() held.
template <typename Done>
bool pumpUntil(Done done, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
  return true;
}

HWND createHost(int width, int height, HWND* area) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  windowClass.lpszClassName = "OrbeliaPreviewHost";
  RegisterClassA(&windowClass);
  HWND host = CreateWindowExA(0, windowClass.lpszClassName, "Orbelia preview host",
                              WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40, width + 120,
                              height + 120, nullptr, nullptr, windowClass.hInstance, nullptr);
  *area = CreateWindowExA(0, windowClass.lpszClassName, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                          20, 20, width, height, host, nullptr, windowClass.hInstance, nullptr);
  ShowWindow(host, SW_SHOWNORMAL);
  UpdateWindow(host);
  return host;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 6) {
    std::fprintf(stderr,
                 "usage: preview-host <saver> <width> <height> [running ms] [patience ms]\n");
    return 2;
  }
  const int width = std::atoi(argv[2]);
  const int height = std::atoi(argv[3]);
  const DWORD runningMs = argc >= 5 ? std::strtoul(argv[4], nullptr, 10) : defaultRunningMs;
  const DWORD patienceMs = argc == 6 ? std::strtoul(argv[5], nullptr, 10) : 0;
  Checks checks;
  HWND area = nullptr;
  HWND host = createHost(width, height, &area);

  std::string commandLine =
      std::string("\"") + argv[1] + "\" /p " + std::to_string(reinterpret_cast<UINT_PTR>(area));
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    std::printf("FAIL cannot start %s\n", commandLine.c_str());
    return 1;
  }
  const DWORD startMs = GetTickCount();
  HWND child = nullptr;
  const bool embedded = pumpUntil(
      [&] {
        child = GetWindow(area, GW_CHILD);
        return child != nullptr && IsWindowVisible(child);
      },
      patienceMs != 0 ? patienceMs : embedTimeoutMs);
  std::printf("embed-ms=%lu\n", static_cast<unsigned long>(GetTickCount() - startMs));
  checks.expect(embedded, "a visible child window appears in the preview area");
  if (embedded) {
    DWORD childProcess = 0;
    GetWindowThreadProcessId(child, &childProcess);
    checks.expect(childProcess == process.dwProcessId, "the child belongs to the saver");
    checks.expect((GetWindowLongA(child, GWL_STYLE) & WS_CHILD) != 0, "the child has WS_CHILD");
    checks.expect((GetWindowLongA(child, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME)) == 0,
                  "the child has no frame");
    RECT areaRect{};
    RECT childRect{};
    GetClientRect(area, &areaRect);
    GetWindowRect(child, &childRect);
    std::printf("area=%ldx%ld child=%ldx%ld\n", areaRect.right, areaRect.bottom,
                childRect.right - childRect.left, childRect.bottom - childRect.top);
    checks.expect(childRect.right - childRect.left == areaRect.right &&
                      childRect.bottom - childRect.top == areaRect.bottom,
                  "the child has the preview area's size");
  }
  // End of input (none given) leaves the running time as it is.
  static std::atomic<bool> endAsked{false};
  std::thread([] {
    char line[64];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
      if (std::strncmp(line, "end", 3) == 0) endAsked = true;
    }
  }).detach();
  pumpUntil([] { return endAsked.load(); }, runningMs);
  checks.expect(WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT,
                "the saver keeps running while the preview area exists");
  if (embedded) {
    // The HUD timer never runs in the preview, so the status caption is never written.
    char caption[256] = {};
    GetWindowTextA(child, caption, sizeof(caption));
    std::printf("caption=%s\n", caption);
    checks.expect(std::strcmp(caption, "Orbelia Screensaver") == 0,
                  "the preview keeps its designed caption");
  }

  const DWORD destroyMs = GetTickCount();
  DestroyWindow(host);
  const bool ended =
      pumpUntil([&] { return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; },
                patienceMs != 0 ? patienceMs : endTimeoutMs);
  std::printf("end-ms=%lu\n", static_cast<unsigned long>(GetTickCount() - destroyMs));
  checks.expect(ended, "the saver ends once the host window is destroyed");
  if (!ended) TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return checks.failures == 0 ? 0 : 1;
}
