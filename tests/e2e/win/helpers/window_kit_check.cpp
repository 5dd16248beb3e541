// Checks the Win32 window kit against the real API (under Wine): a window and a modal dialog
// whose handlers throw report the failure on stderr, keep running and still close cleanly;
// the optional-function loader and the DIB helper. Prints one line per check; exit 0 when
// all passed.
#include <windows.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/win32/Dpi.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/SystemLibrary.h"
#include "platform/win32/WindowBase.h"
#include "platform/win32/WindowClass.h"

namespace {

using namespace orbelia::platform::win32;

int failures = 0;

// Flushes after every line, so the results already printed are not lost in a buffer if a later
// check crashes the process. The failures counted here decide main's exit code.
void check(bool passed, const std::string& what) {
  std::printf("%s %s\n", passed ? "ok" : "FAIL", what.c_str());
  std::fflush(stdout);
  if (!passed) ++failures;
}

// Both values lie in the WM_APP range, which Windows leaves to applications, so no system message
// can trigger the throw by accident.
constexpr UINT kThrow = WM_APP + 1;
constexpr UINT kAfterThrow = WM_APP + 2;

// A window whose handler throws on kThrow and answers every other message.
class ThrowingWindow final : public WindowBase {
 public:
  explicit ThrowingWindow(const WindowClass& windowClass) : WindowBase("kit window message") {
    createWindow(windowClass, "kit check", WS_OVERLAPPEDWINDOW, 0, RECT{0, 0, 200, 100}, nullptr);
  }
  // The window goes while this object is still a ThrowingWindow. Once the base destructor runs, a
  // virtual call no longer reaches this handleMessage or its flags.
  ~ThrowingWindow() override { destroyWindow(); }

  bool destroyed = false;
  bool answeredAfterThrow = false;

 private:
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case kThrow:
        throw std::runtime_error("from a window message");
      case kAfterThrow:
        answeredAfterThrow = true;
        // An arbitrary nonzero answer that checkThrowingWindow compares, to show that the
        // handler's return value gets back through SendMessageA.
        return 7;
      case WM_DESTROY:
        destroyed = true;
        return 0;
      default:
        // WM_CLOSE ends up here. The Win32 default for it destroys the window, which in turn sends
        // the WM_DESTROY handled above.
        return defaultHandling(message, wParam, lParam);
    }
  }
};

// A modal dialog whose handler throws once it is up, then ends itself with 42.
class ThrowingDialog final : public DialogBase {
 public:
  ThrowingDialog() : DialogBase("kit dialog message") {}

  INT_PTR run(HINSTANCE instance) {
    // Win32 reads the menu, class and title directly behind the DLGTEMPLATE header, so the three
    // words must follow it in the same object. Zeros mean no menu, the standard dialog class and
    // an empty title; the zeroed item count means no controls.
    struct {
      DLGTEMPLATE header;
      WORD menu, windowClass, title;
    } words{};
    words.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    words.header.cx = 100;
    words.header.cy = 50;
    return runModal(instance, words.header, nullptr);
  }

  bool destroyed = false;

 private:
  INT_PTR handleMessage(UINT message, WPARAM, LPARAM) override {
    switch (message) {
      case WM_INITDIALOG:
        // Posted rather than sent, so the throw happens in the modal loop, after WM_INITDIALOG has
        // returned.
        PostMessageA(hwnd(), kThrow, 0, 0);
        return TRUE;
      case kThrow:
        // The handler's failure must not keep the dialog from going on to the next message.
        PostMessageA(hwnd(), kAfterThrow, 0, 0);
        // The next message has to be queued before this line, since nothing after the throw runs.
        // Without it EndDialog would never be called and run() would not return.
        throw std::runtime_error("from a dialog message");
      case kAfterThrow:
        EndDialog(hwnd(), 42);
        return TRUE;
      case WM_DESTROY:
        destroyed = true;
        return FALSE;
      default:
        return FALSE;
    }
  }
};

void checkThrowingWindow(HINSTANCE instance) {
  WindowClass windowClass(instance, "OrbeliaKitCheck", 0, nullptr);
  ThrowingWindow window(windowClass);
  // Keeps a copy of the handle, because the last check needs it after window.hwnd() has become
  // null.
  HWND handle = window.hwnd();
  check(handle != nullptr && IsWindow(handle), "a window made from the kit's class exists");
  // The window belongs to this thread, so SendMessageA calls its procedure directly and returns
  // when it is done. The flags can be checked right away, with no message loop.
  SendMessageA(handle, kThrow, 0, 0);
  check(IsWindow(handle) != FALSE, "the window survives a handler that throws");
  const LRESULT answer = SendMessageA(handle, kAfterThrow, 0, 0);
  check(window.answeredAfterThrow && answer == 7, "the window answers the next message");
  SendMessageA(handle, WM_CLOSE, 0, 0);
  check(window.destroyed, "WM_CLOSE reaches the default handling and the window ends");
  check(window.hwnd() == nullptr && !IsWindow(handle), "the object lets go of its window");
}

void checkThrowingDialog(HINSTANCE instance) {
  ThrowingDialog dialog;
  const INT_PTR result = dialog.run(instance);
  check(result == 42, "a modal dialog whose handler threw ends with its own result (" +
                          std::to_string(static_cast<long long>(result)) + ")");
  check(dialog.destroyed && dialog.hwnd() == nullptr, "the dialog's window went with it");
}

void checkSystemLibrary() {
  const SystemLibrary gdi32("gdi32.dll");
  check(gdi32.loaded() && gdi32.entry("GetDeviceCaps") != nullptr,
        "a system library's entry is found");
  check(gdi32.entry("NoSuchEntryInGdi32") == nullptr, "a missing entry is null");
  // Comparing the addresses shows that both calls return the same object.
  check(&user32() == &user32() && user32().entry("GetWindowTextA") != nullptr,
        "user32 is loaded once, for every caller");
  const SystemLibrary missing("orbelia-no-such-library.dll");
  check(!missing.loaded() && missing.entry("Anything") == nullptr,
        "a missing library loads nothing and finds nothing");
  const DpiQuery dpi;
  check(dpi.ofSystem() > 0, "the system DPI is positive");
  // 313 * 144 / 96 is 469.5, which must round up to 470; at 96 DPI the size stays as it is.
  check(scaleForDpi(313, 144) == 470 && scaleForDpi(313, 96) == 313,
        "sizes scale from the design DPI, to the nearest pixel");
}

void checkDib() {
  MemoryDc dc;
  Dib32 dib = createDib32(dc.get(), 3, 2);
  check(static_cast<bool>(dib), "a 3 x 2 DIB section is made");
  // The checks below read dib.pixels, so they cannot go on without a bitmap.
  if (!dib) return;
  {
    SelectedObject selected(dc.get(), dib.bitmap.get());
    SetPixel(dc.get(), 2, 1, RGB(0x12, 0x34, 0x56));
    // GDI may batch drawing calls, so they must be flushed before the program reads the section's
    // memory directly.
    GdiFlush();
  }
  // Row 1, column 2 of a 3-pixel-wide image is index 5, which holds only if the rows are stored
  // top-down; bottom-up, the pixel would be at index 2. RGB() packs this colour as 0x00563412, so
  // the check also covers the channel order.
  check(dib.pixels[1 * 3 + 2] == 0x123456u, "a pixel GDI drew reads back as 0x00RRGGBB");
  check(!createDib32(dc.get(), 0, 2), "a DIB of no width is not made");
  const std::vector<DibPixel> pixels{0x00FF0000u, 0x0000FF00u};
  GdiObject copy = createBitmap32(pixels.data(), 2, 1);
  BITMAP info{};
  check(copy && GetObjectA(copy.get(), sizeof(info), &info) != 0 && info.bmWidth == 2 &&
            info.bmBitsPixel == 32,
        "a bitmap copied from pixels is 32-bit and as wide as they are");
}

}  // namespace

int main() {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  checkThrowingWindow(instance);
  checkThrowingDialog(instance);
  checkSystemLibrary();
  checkDib();
  std::printf("%s\n", failures == 0 ? "all kit checks passed" : "kit checks failed");
  return failures == 0 ? 0 : 1;
}
