// The platform layer's contract: the few OS and windowing services the saver needs,
// as small interfaces with a Win32 backend, an X11 backend and fakes in the tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Power.h"
#include "platform/Rect.h"

namespace orbelia::platform {

// A native window handle as an integer (HWND on Windows, Window on X11); 0 is none.
using WindowHandle = std::uintptr_t;

// Pixels per inch at 100 % scale: the density the HUD is designed for.
inline constexpr std::uint32_t kDesignDpi = 96;

// One monitor of the desktop, in desktop pixels (the primary's top-left is 0, 0 on Windows;
// other monitors may lie at negative coordinates).
struct Monitor {
  Rect bounds;
  std::uint32_t dpi = kDesignDpi;  // the monitor's scale: 96 is 100 %, 144 is 150 %
  bool primary = false;
  friend bool operator==(const Monitor&, const Monitor&) = default;
};

// A message timer: its callback runs from the application's message loop.
class Timer {
 public:
  virtual ~Timer() = default;
  virtual void setEnabled(bool enabled) = 0;
  virtual bool enabled() const = 0;
  virtual void setIntervalMs(std::uint32_t intervalMs) = 0;
  virtual std::uint32_t intervalMs() const = 0;
  std::function<void()> onTimer;
};

enum class ShiftState : std::uint32_t { none = 0 };

// The main window with its GL surface. Property setters may run before the native
// window exists (a mode prepares the form before the loop shows it); the backend
// applies them when it creates the window.
class Form {
 public:
  virtual ~Form() = default;

  virtual void setCaption(const std::string& caption) = 0;
  virtual std::string caption() const = 0;
  // Outer bounds in pixels; in parent-window coordinates once embedded.
  virtual void setBounds(const Rect& bounds) = 0;
  virtual Rect bounds() const = 0;
  virtual Point clientSize() const = 0;
  virtual void setBorderless(bool borderless) = 0;
  virtual void setStayOnTop(bool stayOnTop) = 0;
  // Maximised and borderless, a top-level form is the full-screen saver's: it covers the whole
  // desktop, every monitor, and coversDesktop() answers true.
  virtual void setMaximized(bool maximized) = 0;
  virtual bool coversDesktop() const = 0;
  virtual void setVisible(bool visible) = 0;
  virtual bool visible() const = 0;
  // Embeds the form as a child of another process's window (the preview).
  virtual void setParentWindow(WindowHandle parent) = 0;
  virtual void setCursorHidden(bool hidden) = 0;
  virtual void setKeyPreview(bool keyPreview) = 0;

  // Creates the native window on first use.
  virtual WindowHandle handle() = 0;
  // Delivers a close request to the window and returns once it has been handled;
  // closing the main form ends the application.
  virtual void sendClose() = 0;

  // GL: the context bound to this window, current while drawing a frame.
  virtual bool makeCurrent() = 0;
  virtual void swapBuffers() = 0;

  // False while the system has the display powered down or blanked: nobody sees a frame. The
  // backend learns it from the system's notifications (or looks about once a second), and the
  // loop wakes for each change it is told of.
  virtual bool displayAwake() = 0;

  // Events. A key press carries the typed character; handlers may not change it.
  std::function<void(char& key)> onKeyPress;
  std::function<void(ShiftState shift, int x, int y)> onMouseMove;
  std::function<void()> onResize;
  std::function<void()> onShow;
  // The monitors changed (one was added, removed, moved or rescaled) while the form was up.
  std::function<void()> onDisplayChange;
  // The native window went away from outside (the preview host destroyed its window).
  std::function<void()> onDestroyedByParent;
  // The window's GL context is about to go with the window (closed, or taken away with its
  // parent): what was made in it must be released now. `current` says whether the context
  // is current for the handler; when it is not, the context takes its objects along and the
  // handler may only forget them. Not raised when the form object itself is destroyed: its
  // owner releases first.
  std::function<void(bool current)> onContextEnding;
};

// The application object and its single-threaded message loop.
class Application {
 public:
  virtual ~Application() = default;
  virtual void setTitle(const std::string& title) = 0;
  virtual void setShowMainForm(bool show) = 0;
  virtual bool showMainForm() const = 0;
  virtual void setMainForm(Form* form) = 0;
  virtual Form* mainForm() const = 0;
  // Shows the main form unless told not to, then dispatches messages until the quit
  // request arrives or the main form closes. Whenever the queue is empty it calls onIdle,
  // which answers how long the loop may wait for messages before calling it again:
  // 0 at once, a positive number of milliseconds, or kWaitForMessage.
  virtual void run() = 0;
  // Dispatches what is waiting and returns; nested pumps call this.
  virtual void processMessages() = 0;
  // Posts the quit request; work under way still completes.
  virtual void terminate() = 0;
  virtual bool terminated() const = 0;
  static constexpr int kWaitForMessage = -1;
  std::function<int()> onIdle;
};

// Registry-style typed values under one key.
enum class ValueType : std::uint32_t {
  none = 0,
  string = 1,
  binary = 3,
  dword = 4,
  other = 0xffffffff
};

struct StoredValue {
  ValueType type = ValueType::none;
  std::vector<std::uint8_t> data;
};

// A DWORD as the registry keeps it: four bytes, least significant first.
inline StoredValue dwordValue(std::uint32_t number) {
  StoredValue value{ValueType::dword, std::vector<std::uint8_t>(4)};
  for (int i = 0; i < 4; ++i) value.data[i] = static_cast<std::uint8_t>(number >> (8 * i));
  return value;
}

// The number a DWORD value holds; none for another type or a size other than four bytes.
inline std::optional<std::uint32_t> dwordOf(const StoredValue& value) {
  if (value.type != ValueType::dword || value.data.size() != 4) return std::nullopt;
  std::uint32_t number = 0;
  for (int i = 0; i < 4; ++i) number |= std::uint32_t(value.data[i]) << (8 * i);
  return number;
}

class SettingsKey {
 public:
  virtual ~SettingsKey() = default;
  virtual std::optional<StoredValue> read(const std::string& name) const = 0;
  virtual bool writeBinary(const std::string& name, const std::vector<std::uint8_t>& data) = 0;
  virtual bool writeDword(const std::string& name, std::uint32_t value) = 0;
};

// The user's settings (HKEY_CURRENT_USER on Windows).
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // Null when the key is missing (openExisting) or cannot be made (openOrCreate).
  virtual std::unique_ptr<SettingsKey> openExisting(const std::string& path) = 0;
  virtual std::unique_ptr<SettingsKey> openOrCreate(const std::string& path) = 0;
};

// A library loaded at run time; unloaded when destroyed.
class Library {
 public:
  virtual ~Library() = default;
  // Null when the library exports no entry of that name.
  virtual void* findEntry(const char* name) = 0;
};

// A named system-wide mutex; released when destroyed.
class NamedMutex {
 public:
  virtual ~NamedMutex() = default;
};

struct MutexResult {
  std::unique_ptr<NamedMutex> mutex;  // null when it could not be created
  std::uint32_t lastError = 0;  // the OS error right after the call; nonzero if the name was taken
};

class OsServices {
 public:
  virtual ~OsServices() = default;
  // The arguments after the program's own path, split at blanks, double quotes grouping.
  virtual std::vector<std::string> commandLineArguments() const = 0;
  virtual MutexResult createMutex(const std::string& name) = 0;
  // Raises (true) or lowers (false) the pointer display count.
  virtual void showCursor(bool show) = 0;
  virtual Point cursorPos() const = 0;
  // Every monitor of the desktop; empty when the system cannot tell.
  virtual std::vector<Monitor> monitors() const = 0;
  virtual bool isWindow(WindowHandle window) const = 0;
  virtual std::optional<Rect> windowRect(WindowHandle window) const = 0;
  // Up to 260 characters, as the system reports it (no trailing separator added).
  virtual std::string systemDirectory() const = 0;
  virtual std::unique_ptr<Library> loadLibrary(const std::string& path) = 0;
  // Calls the password services' entries with their native calling convention.
  virtual bool callVerifyScreenSavePwd(void* entry, WindowHandle owner) = 0;
  virtual void callPwdChangePassword(void* entry, const char* provider, WindowHandle parent) = 0;
  virtual std::uint32_t tickCountMs() const = 0;
  // Seconds from an arbitrary origin, from the high-resolution counter.
  virtual double highResSeconds() const = 0;
  // The calendar clock: seconds since 1970-01-01 00:00 UTC, leap seconds not counted.
  virtual double utcNowSeconds() const = 0;
  // Makes the folder holding the program file the current directory.
  virtual void enterProgramDirectory() = 0;
  // The plain modal message box with an OK button, titled with the application's title.
  virtual void showMessage(const std::string& text) = 0;
  // Tells whoever watches the program about a problem it worked around (bad settings, a
  // failed handler): stderr, and on Windows also the debugger's output. One line, no dialog.
  virtual void reportProblem(const std::string& text) = 0;
  virtual std::unique_ptr<Timer> createTimer() = 0;
  // The local time now as the user's locale writes a time of day (hours, minutes, seconds);
  // empty when the system cannot tell.
  virtual std::string formatLocalTimeNow() const = 0;
  // What powers the machine, read from the system at each call: callers space their calls out.
  virtual PowerFacts powerFacts() const = 0;
  // A remote desktop session, where the system can tell; false where it cannot.
  virtual bool remoteSession() const = 0;
};

// One backend's services, handed to the form at creation.
struct Platform {
  Application& application;
  OsServices& os;
  SettingsStore& settings;
  // Creates the main window object (the native window appears on first use).
  std::function<std::unique_ptr<Form>()> createForm;
};

}  // namespace orbelia::platform
