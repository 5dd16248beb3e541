// Checks the Win32 backend of the platform layer against the real API (under Wine): the
// loop and its idle calls, the form's window and its events, timers, the registry store,
// the OS services. Started as: platform-check /p "two words" 42
// Prints one line per check; exit 0 when all passed.
#include "platform/win32/Win32Backend.h"

#include <GL/gl.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

using namespace orbelia::platform;
using orbelia::platform::win32::Win32Backend;

// Runs groups of checks one after another in a single thread, driving the backend through its own
// interface and reading the results back through the raw Windows API. A failed check is counted
// here and the run goes on, so one run reports as many results as it can; main turns the count
// into the exit code. Groups that may end an application get a backend of their own, because that
// end is lasting state, and the thread's queue is emptied before the next group starts. Handlers
// capture locals by reference and record what happened, and the checks after the triggering call
// read those locals.
int failures = 0;

// Nothing is thrown or returned on a failure, so a caller that goes on to use the object it has
// just checked must test it again and leave early.
void check(bool passed, const std::string& what) {
  std::printf("%s %s\n", passed ? "ok" : "FAIL", what.c_str());
  if (!passed) ++failures;
}

constexpr const char* kCheckKey = "Software\\OrbeliaPlatformCheck";

// Handles travel through the platform layer as plain numbers; 0 becomes a null HWND, which the
// callers compare against.
HWND asHwnd(WindowHandle handle) { return reinterpret_cast<HWND>(handle); }

// Pumps through the backend until done() or timeoutMs.
template <typename Done>
bool pumpUntil(Application& application, Done done, DWORD timeoutMs) {
  // The elapsed time is an unsigned difference, so it stays right when the tick count wraps: from
  // 0xFFFFFFF0 to 0x10 it gives 32.
  const DWORD start = GetTickCount();
  // The condition is tested before the deadline, so something that came true during the last pump
  // still counts, even if that pump ran past timeoutMs.
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return false;
    application.processMessages();
    Sleep(5);
  }
  return true;
}

void checkCommandLine(OsServices& os) {
  const auto arguments = os.commandLineArguments();
  // The size comes first in the chain, so the indexing never reaches past a shorter list. The
  // check passes only when the program is started with exactly the arguments named at the top.
  check(arguments.size() == 3 && arguments[0] == "/p" && arguments[1] == "two words" &&
            arguments[2] == "42",
        "the command line splits into /p, \"two words\", 42 without the program path");
}

void checkMutex(OsServices& os) {
  const std::string name = "OrbeliaPlatformCheck::Mutex";
  {
    MutexResult first = os.createMutex(name);
    check(first.mutex != nullptr && first.lastError == 0, "a new mutex name is free");
    // The first result is still held here, so the name is taken. Windows then hands out a valid
    // handle to the existing mutex, and only lastError tells the two cases apart.
    MutexResult second = os.createMutex(name);
    check(second.mutex != nullptr &&
              second.lastError == static_cast<std::uint32_t>(ERROR_ALREADY_EXISTS),
          "a held name reports ERROR_ALREADY_EXISTS");
  }
  // Both results went out of scope at the brace above. A named mutex lives until its last handle
  // is closed, so a handle leaked by either result would show here as ERROR_ALREADY_EXISTS.
  MutexResult again = os.createMutex(name);
  check(again.mutex != nullptr && again.lastError == 0,
        "the name is free once the handles are gone");
}

void checkSettings(SettingsStore& store) {
  // Clears what an interrupted earlier run may have left, or the next check would find the key.
  // The result is ignored because a missing key is the normal case.
  RegDeleteTreeA(HKEY_CURRENT_USER, kCheckKey);
  check(store.openExisting(kCheckKey) == nullptr, "openExisting does not create a missing key");
  {
    auto key = store.openOrCreate(kCheckKey);
    check(key != nullptr, "openOrCreate makes the key");
    if (!key) return;
    // The leading zero bytes would cut the value short if it were handled as text, and the two
    // differing bytes at the end show that length and order survive.
    const std::vector<std::uint8_t> bytes{0, 0, 0, 0, 0, 0, 0x49, 0x40};
    check(key->writeBinary("Binary", bytes), "a REG_BINARY write succeeds");
    check(key->writeDword("Dword", 0x01020304), "a REG_DWORD write succeeds");
  }
  HKEY raw = nullptr;
  RegOpenKeyExA(HKEY_CURRENT_USER, kCheckKey, 0, KEY_SET_VALUE, &raw);
  // The string is written with the raw API, so reading it does not depend on the store's own
  // writing. The size of 2 counts the character and its terminator, which is why two bytes are
  // expected back.
  RegSetValueExA(raw, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2);
  RegCloseKey(raw);

  auto key = store.openExisting(kCheckKey);
  check(key != nullptr, "openExisting opens the key once it exists");
  if (!key) return;
  const auto binary = key->read("Binary");
  check(binary && binary->type == ValueType::binary && binary->data.size() == 8 &&
            binary->data[6] == 0x49 && binary->data[7] == 0x40,
        "the binary value reads back with its type and 8 bytes");
  const auto dword = key->read("Dword");
  // 0x01020304 is stored with its lowest byte first, as 04 03 02 01, so data[0] is 0x04 and
  // data[3] is 0x01.
  check(dword && dword->type == ValueType::dword && dword->data.size() == 4 &&
            dword->data[0] == 0x04 && dword->data[3] == 0x01,
        "the DWORD value reads back little-endian with its type");
  const auto text = key->read("Text");
  check(text && text->type == ValueType::string && text->data.size() == 2 && text->data[0] == '1',
        "a string value reads back as a string with its terminator");
  check(!key->read("Missing").has_value(), "a missing value reads as nothing");
  // The handle is closed before the delete, since Windows keeps a deleted key around until its
  // last open handle is gone.
  key.reset();
  RegDeleteTreeA(HKEY_CURRENT_USER, kCheckKey);
}

void checkTimers(Application& application, OsServices& os) {
  auto timer = os.createTimer();
  check(!timer->enabled() && timer->intervalMs() == 1000, "a new timer is off, at 1000 ms");
  int ticks = 0;
  timer->onTimer = [&] { ++ticks; };
  timer->setIntervalMs(30);
  timer->setEnabled(true);
  // Waiting for three ticks shows that the timer repeats; a single one could come from a timer
  // that fires once.
  check(pumpUntil(
            application, [&] { return ticks >= 3; }, 3000),
        "an enabled timer ticks");
  timer->setEnabled(false);
  const int ticksWhenOff = ticks;
  // The condition never comes true, so this pumps for the whole 200 ms, more than six periods of
  // 30 ms, and its false result is expected. Any tick delivered after the switch-off would raise
  // the count.
  pumpUntil(
      application, [] { return false; }, 200);
  check(ticks == ticksWhenOff, "a disabled timer does not tick");

  // A handler that destroys its own timer (the form closing from a poll tick).
  auto selfDestroying = os.createTimer();
  bool fired = false;
  // The flag is set before the reset because the reset destroys the timer that holds this handler;
  // nothing captured may be used after it.
  selfDestroying->onTimer = [&] {
    fired = true;
    selfDestroying.reset();
  };
  selfDestroying->setIntervalMs(20);
  selfDestroying->setEnabled(true);
  check(pumpUntil(
            application, [&] { return fired; }, 3000) &&
            !selfDestroying,
        "a timer may destroy itself from its own tick");

  // An exception must stop at the timer's boundary.
  auto throwing = os.createTimer();
  int throws = 0;
  throwing->onTimer = [&] {
    ++throws;
    throw std::runtime_error("from a tick");
  };
  throwing->setIntervalMs(20);
  throwing->setEnabled(true);
  // One throw shows only that the handler ran. The second shows that the exception was caught and
  // the timer is still ticking.
  check(pumpUntil(
            application, [&] { return throws >= 2; }, 3000),
        "a tick that throws is caught and the timer goes on");
}

// The order of the steps matters: caption, bounds and border are set while no window exists and
// must be applied when handle() creates it, whereas the later setters must change the live window.
// The form is closed last, since nothing can be asked of its window afterwards.
void checkForm(Win32Backend& backend) {
  Platform platform = backend.platform();
  auto form = platform.createForm();
  form->setCaption("Platform check");
  form->setBounds(Rect{10, 20, 10 + 300, 20 + 200});
  form->setBorderless(true);
  // Asked before handle() is called, so the answer has to follow from the recorded bounds: 310 -
  // 10 = 300 wide and 220 - 20 = 200 high.
  const Point before = form->clientSize();
  check(before.x == 300 && before.y == 200, "a borderless form's client size is its bounds");
  HWND window = asHwnd(form->handle());
  check(window != nullptr, "handle() creates the window");
  if (window == nullptr) return;
  char caption[64] = {};
  GetWindowTextA(window, caption, sizeof(caption));
  check(std::strcmp(caption, "Platform check") == 0, "the recorded caption is applied");
  const LONG style = GetWindowLongA(window, GWL_STYLE);
  // WS_CAPTION is made of two style bits, one of them WS_BORDER, so the whole mask is compared; a
  // plain non-zero test would take a thin border for a caption.
  check((style & WS_POPUP) != 0 && (style & WS_CAPTION) != WS_CAPTION,
        "borderless is a popup without caption");
  RECT rect{};
  GetWindowRect(window, &rect);
  check(rect.left == 10 && rect.top == 20 && rect.right == 310 && rect.bottom == 220,
        "the recorded bounds are applied");
  check(!IsWindowVisible(window), "the window stays hidden until shown");

  form->setStayOnTop(true);
  check((GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, "stay-on-top is WS_EX_TOPMOST");
  form->setBorderless(false);
  check((GetWindowLongA(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION,
        "a bordered form gets its caption back on the live window");

  bool shown = false;
  form->onShow = [&] { shown = true; };
  form->setVisible(true);
  check(shown && IsWindowVisible(window), "showing runs onShow and maps the window");

  check(form->makeCurrent(), "the form's GL context becomes current");
  // glGetString gives null when no context is current, so the answer also confirms what
  // makeCurrent reported.
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  check(version != nullptr && version[0] != '\0', "GL answers with a version through the context");
  glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  form->swapBuffers();

  std::string keys;
  // The key is recorded before the throw, so '!' appears in the list, and the '5' sent after it
  // shows that the form still delivers keys. SendMessageA to a window of the same thread runs its
  // procedure directly, so no pumping is needed before the check.
  form->onKeyPress = [&](char& key) {
    keys += key;
    if (key == '!') throw std::runtime_error("from a key");
  };
  SendMessageA(window, WM_CHAR, 'x', 0);
  SendMessageA(window, WM_CHAR, '!', 0);
  SendMessageA(window, WM_CHAR, '5', 0);
  check(keys == "x!5", "WM_CHAR reaches onKeyPress, and a throwing handler is contained");
  Point moved{-1, -1};
  form->onMouseMove = [&](ShiftState, int x, int y) { moved = Point{x, y}; };
  // The low word carries x and the high word y, so 7 and 9 would show a swap; the starting value
  // of -1, -1 cannot pass by itself.
  SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(7, 9));
  check(moved == Point{7, 9}, "WM_MOUSEMOVE reaches onMouseMove with client coordinates");
  bool resized = false;
  form->onResize = [&] { resized = true; };
  form->setBounds(Rect{0, 0, 320, 240});
  check(resized, "a new size runs onResize");

  // What was made in the context is still there, and the context current, when it ends.
  const GLuint list = glGenLists(1);
  // An empty list is enough, because later only its existence is asked about.
  glNewList(list, GL_COMPILE);
  glEndList();
  int endings = 0;
  bool endedCurrent = false, listAlive = false;
  // Runs inside sendClose, while the locals it writes to are alive. glIsList needs a current
  // context, so listAlive also depends on the context still being usable at this point.
  form->onContextEnding = [&](bool current) {
    ++endings;
    endedCurrent = current && wglGetCurrentContext() != nullptr;
    listAlive = glIsList(list) == GL_TRUE;
    glDeleteLists(list, 1);
  };
  // Closing a form ends the application only when it is the main form, so this has to come before
  // sendClose.
  platform.application.setMainForm(form.get());
  form->sendClose();
  check(endings == 1 && endedCurrent && listAlive,
        "closing runs onContextEnding once, with the context current and its objects there");
  // Earlier handle() created the window on demand; after a close it must answer 0 and not make a
  // new one.
  check(!IsWindow(window) && form->handle() == 0, "a close request destroys the window for good");
  check(platform.application.terminated(), "closing the main form ends the application");
  // The application was given a bare pointer, while the form is owned by this function and
  // destroyed on return, so the pointer is cleared first. The other checks that set a main form do
  // the same.
  platform.application.setMainForm(nullptr);
}

void checkMaximizedSaverForm(Win32Backend& backend) {
  Platform platform = backend.platform();
  auto form = platform.createForm();
  // These bounds of 544 by 375 must give way once the form is maximised and borderless; a window
  // that kept them would fail the desktop check below.
  form->setBounds(Rect{192, 107, 192 + 544, 107 + 375});
  form->setStayOnTop(true);
  form->setMaximized(true);
  form->setBorderless(true);
  form->setCursorHidden(true);
  bool shown = false;
  form->onShow = [&] { shown = true; };
  form->setVisible(true);
  check(shown, "showing a maximised form runs onShow");
  HWND window = asHwnd(form->handle());
  RECT rect{};
  GetWindowRect(window, &rect);
  // The virtual screen's origin is negative when a monitor lies left of or above the primary, so
  // the far edges are computed from it: with left = -1024 and a width of 1824, the right edge is
  // 800.
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  check(rect.left == left && rect.top == top &&
            rect.right == left + GetSystemMetrics(SM_CXVIRTUALSCREEN) &&
            rect.bottom == top + GetSystemMetrics(SM_CYVIRTUALSCREEN) && form->coversDesktop(),
        "maximised and borderless covers the whole desktop, every monitor");
  const auto monitors = platform.os.monitors();
  // The list is tested for being empty before front() is used, which would be undefined on an
  // empty list.
  check(!monitors.empty() && monitors.front().dpi >= 96 &&
            std::count_if(monitors.begin(), monitors.end(),
                          [](const Monitor& m) { return m.primary; }) == 1,
        "the monitor list has one primary monitor, each with its DPI");
  check((GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, "and it is topmost");
  // The pointer over the client area is no shape at all.
  SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  check(GetCursor() == nullptr, "a hidden cursor sets no pointer shape over the form");
}

// Builds a host window with a child area in it and embeds the form in that area, as a preview
// would be. Destroying the host then takes the form's window away from outside, a different path
// from the form's own close request.
void checkEmbedding(Win32Backend& backend) {
  Platform platform = backend.platform();
  HWND host = CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400,
                              300, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  HWND area = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 10, 160, 120, host,
                              nullptr, GetModuleHandleA(nullptr), nullptr);
  const auto areaHandle = reinterpret_cast<WindowHandle>(area);
  check(platform.os.isWindow(areaHandle) && !platform.os.isWindow(0),
        "isWindow tells windows apart");
  const auto areaRect = platform.os.windowRect(areaHandle);
  check(areaRect && areaRect->width() == 160 && areaRect->height() == 120,
        "windowRect gives the preview area's size");
  check(!platform.os.windowRect(0).has_value(), "windowRect of no window is nothing");

  auto form = platform.createForm();
  form->setBounds(Rect{0, 0, 160, 120});
  form->setBorderless(true);
  form->setParentWindow(areaHandle);
  form->setVisible(true);
  HWND window = asHwnd(form->handle());
  check(window != nullptr && GetParent(window) == area, "the form is embedded in the given window");
  check((GetWindowLongA(window, GWL_STYLE) & WS_CHILD) != 0, "an embedded form is WS_CHILD");
  // The area lies at 10, 10 inside a host placed at 50, 50, so bounds given in screen or host
  // coordinates would not start at 0, 0.
  const Rect bounds = form->bounds();
  check(bounds.left == 0 && bounds.top == 0 && bounds.width() == 160 && bounds.height() == 120,
        "an embedded form's bounds are in its parent's coordinates");
  check(form->makeCurrent(), "an embedded form's context becomes current");
  bool destroyedByParent = false;
  bool endedCurrent = false;
  form->onContextEnding = [&](bool current) {
    endedCurrent = current && wglGetCurrentContext() != nullptr;
  };
  // The flag is set before the throw, so the call is recorded; the throw then tests that the
  // application is ended even when this handler fails.
  form->onDestroyedByParent = [&] {
    destroyedByParent = true;
    throw std::runtime_error("from onDestroyedByParent");
  };
  platform.application.setMainForm(form.get());
  // Windows destroys the child windows along with their parent before this call returns, so both
  // handlers have already run when the checks below read their flags.
  DestroyWindow(host);
  check(endedCurrent, "the host's end still lets the context be current for its objects");
  check(destroyedByParent, "destroying the host reports onDestroyedByParent");
  check(platform.application.terminated(), "and ends the application, though the handler threw");
  platform.application.setMainForm(nullptr);

  auto orphan = platform.createForm();
  orphan->setParentWindow(0x1234);
  // With an unusable parent, the form must not fall back to a top-level window: handle() stays 0
  // and makeCurrent() reports failure.
  check(orphan->handle() == 0 && !orphan->makeCurrent(),
        "a form whose parent is no window gets no window");
}

// A handler's exception stops at the loop: reported on stderr (checked by the test script),
// and the loop goes on; a failed frame is tried again without any message to wake the loop.
void checkFailingHandlers(HINSTANCE instance) {
  Win32Backend backend(instance, 0);
  Platform platform = backend.platform();
  auto form = platform.createForm();
  form->setBounds(Rect{0, 0, 200, 150});
  bool shown = false;
  form->onShow = [&] {
    shown = true;
    throw std::runtime_error("from onShow");
  };
  int frames = 0;
  platform.application.onIdle = [&]() -> int {
    // Calls one and two throw and the third ends the loop, so the count is 3 only if each failed
    // frame was followed by another try.
    if (++frames <= 2) throw std::runtime_error("from a frame");
    platform.application.terminate();
    return Application::kWaitForMessage;
  };
  platform.application.setMainForm(form.get());
  const DWORD start = GetTickCount();
  platform.application.run();
  check(shown && IsWindowVisible(asHwnd(form->handle())),
        "a throwing onShow is contained and the form still shows");
  check(frames == 3, "the loop goes on after a frame throws, and tries the frame again");
  // Two frames fail, so 900 ms in all asks for about 450 ms of pause after each on average.
  // Retrying at the frame rate would finish within a few dozen milliseconds. Only the lower bound
  // is checked, so a slow machine cannot fail it.
  check(GetTickCount() - start >= 900,
        "a failed frame is retried after a pause, not at the frame rate");
  platform.application.setMainForm(nullptr);
}

// The quit message that ending an application leaves in the thread's queue; each check
// starts from an empty queue.
void drainQuit() {
  MSG message{};
  // PeekMessageA does not wait and returns false once the queue is empty. It also removes WM_QUIT,
  // which would otherwise end the next loop run in this thread; other leftover messages are
  // dropped without being dispatched.
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
}

// Covers three ways into the loop: a normal run, a run with the main form kept hidden, and a run
// whose end was requested beforehand. Each has a backend of its own, because terminate() holds for
// the rest of an application's life.
void checkLoop(HINSTANCE instance) {
  {
    Win32Backend backend(instance, 0);
    Platform platform = backend.platform();
    auto form = platform.createForm();
    bool shown = false;
    form->onShow = [&] { shown = true; };
    int idleCalls = 0;
    platform.application.onIdle = [&]() -> int {
      // The fifth call requests the end, so a count of 5 shows both that idle calls kept coming
      // and that none followed the request. The second call returns 10 and the others 0, and the
      // loop has to go on after either.
      if (++idleCalls == 5) platform.application.terminate();
      return idleCalls == 2 ? 10 : 0;
    };
    platform.application.setMainForm(form.get());
    platform.application.run();
    check(shown, "run shows the main form");
    check(idleCalls == 5, "run calls onIdle while the queue is empty, until the end request");
    platform.application.setMainForm(nullptr);
  }
  drainQuit();
  {
    Win32Backend backend(instance, 0);
    Platform platform = backend.platform();
    auto form = platform.createForm();
    platform.application.setMainForm(form.get());
    platform.application.setShowMainForm(false);
    // A hidden form gives nobody a window to close, so the first idle call has to end the loop or
    // run() would not return.
    platform.application.onIdle = [&]() -> int {
      platform.application.terminate();
      return 0;
    };
    platform.application.run();
    check(!form->visible(), "run leaves the main form hidden when told not to show it");
    platform.application.setMainForm(nullptr);
  }
  drainQuit();
  {
    Win32Backend backend(instance, 0);
    Platform platform = backend.platform();
    auto form = platform.createForm();
    platform.application.setMainForm(form.get());
    // No idle handler is set here, so nothing else would end the loop: if run() ignored the
    // earlier request, this check would hang instead of printing a failure.
    platform.application.terminate();
    platform.application.run();
    check(!form->visible(), "an end requested before the loop keeps the form from showing");
    platform.application.setMainForm(nullptr);
  }
  drainQuit();
}

void checkOsServices(OsServices& os) {
  const std::string systemDirectory = os.systemDirectory();
  // Compares the last 8 characters, the length of "system32", without regard to case. In
  // C:\windows\system32, 19 characters long, the comparison starts at index 11.
  check(!systemDirectory.empty() && systemDirectory.back() != '\\' &&
            _stricmp(systemDirectory.c_str() + systemDirectory.size() - 8, "system32") == 0,
        "the system directory is ...\\system32, without a trailing separator: " + systemDirectory);
  {
    auto kernel = os.loadLibrary("kernel32.dll");
    check(kernel != nullptr, "a system library loads");
    // check() does not stop on a null library, so the pointer is tested again before each lookup.
    check(kernel && kernel->findEntry("GetTickCount") != nullptr, "an exported entry is found");
    check(kernel && kernel->findEntry("NoSuchEntryPoint") == nullptr, "a missing entry is null");
  }
  check(os.loadLibrary(systemDirectory + "\\no-such-library.cpl") == nullptr,
        "a missing library is null");

  // Wine refreshes the tick count from its server now and then, later still on a loaded
  // machine: a 200 ms wait tells milliseconds from seconds or microseconds all the same.
  const std::uint32_t tick = os.tickCountMs();
  const double before = os.highResSeconds();
  Sleep(200);
  const double elapsedS = os.highResSeconds() - before;
  const std::uint32_t tickElapsedMs = os.tickCountMs() - tick;
  // For a wait of 200 ms, a count in seconds would give 0 and one in microseconds about 200000,
  // both outside the range. The wide upper bound leaves room for a loaded machine.
  check(tickElapsedMs >= 100 && tickElapsedMs < 20000, "the tick count advances in milliseconds");
  check(elapsedS > 0.15 && elapsedS < 20.0, "the high-resolution clock advances in seconds");

  // Moves somewhere else first, so the check cannot pass merely because the program was started
  // from its own folder.
  SetCurrentDirectoryA("C:\\");
  os.enterProgramDirectory();
  char current[MAX_PATH] = {};
  char module[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, current);
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  std::string folder(module);
  // Cuts the path at its last backslash, dropping the separator too: C:\t\check.exe becomes C:\t,
  // the form in which GetCurrentDirectoryA gives a folder below the root.
  folder.resize(folder.find_last_of('\\'));
  check(_stricmp(current, folder.c_str()) == 0,
        "enterProgramDirectory moves to the program's folder");

  const Point position = os.cursorPos();
  POINT expected{};
  GetCursorPos(&expected);
  check(position.x == expected.x && position.y == expected.y, "cursorPos is GetCursorPos");
}

}  // namespace

int main() {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  {
    // These groups can share one backend because none of them sets a main form or ends the
    // application.
    Win32Backend backend(instance, 0);
    checkCommandLine(backend.platform().os);
    checkMutex(backend.platform().os);
    checkSettings(backend.platform().settings);
    checkTimers(backend.application(), backend.platform().os);
    checkOsServices(backend.platform().os);
  }
  {
    Win32Backend backend(instance, 0);
    checkForm(backend);
  }
  // Done after the block, when the backend is gone, so that whatever its teardown leaves in the
  // queue is removed as well.
  drainQuit();
  {
    Win32Backend backend(instance, 0);
    checkMaximizedSaverForm(backend);
  }
  drainQuit();
  {
    Win32Backend backend(instance, 0);
    checkEmbedding(backend);
  }
  drainQuit();
  checkLoop(instance);
  checkFailingHandlers(instance);
  drainQuit();
  std::printf("%d failed\n", failures);
  return failures == 0 ? 0 : 1;
}
