// Fake OS services, application, window, timers and settings store: every call the host
// makes is recorded in one shared event log so tests can check order as well as effect.
#pragma once

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Monitors.h"
#include "platform/Platform.h"

namespace orbelia::testing {

// The fakes hold this log by reference, so it must outlive them. Events are matched as whole
// strings, so a test must spell out the full text, including any path or number appended to it.
struct EventLog {
  std::vector<std::string> events;
  void add(std::string event) { events.push_back(std::move(event)); }
  // Index of the first event equal to `event`, or -1.
  int indexOf(const std::string& event) const {
    // Finds the first match only, so a repeated event such as "cursor hidden" is always reported
    // at its earliest position. An absent event gives -1, which compares as earlier than any real
    // index; an order check should therefore also establish that both events are present.
    for (std::size_t i = 0; i < events.size(); ++i) {
      if (events[i] == event) return static_cast<int>(i);
    }
    return -1;
  }
  bool contains(const std::string& event) const { return indexOf(event) >= 0; }
};

// No clock runs behind this timer: the interval is only stored, and a handler runs only when a
// test calls tick().
class FakeTimer : public platform::Timer {
 public:
  explicit FakeTimer(EventLog& log) : log_(log) {}
  void setEnabled(bool enabled) override { enabled_ = enabled; }
  bool enabled() const override { return enabled_; }
  void setIntervalMs(std::uint32_t intervalMs) override { intervalMs_ = intervalMs; }
  std::uint32_t intervalMs() const override { return intervalMs_; }
  // Delivers a tick the way the message loop would: only while enabled.
  void tick() {
    if (enabled_ && onTimer) onTimer();
  }

 private:
  [[maybe_unused]] EventLog& log_;
  bool enabled_ = false;
  std::uint32_t intervalMs_ = 1000;
};

// Keeps what the host sets in public fields for tests to read. Closing marks closed_ but leaves
// visible_ as it was, and the object itself lives on until its owner deletes it.
class FakeForm : public platform::Form {
 public:
  explicit FakeForm(EventLog& log) : log_(log) {}
  void setCaption(const std::string& caption) override { caption_ = caption; }
  std::string caption() const override { return caption_; }
  void setBounds(const platform::Rect& bounds) override { bounds_ = bounds; }
  // Covering the desktop, the window spans the monitors, as the backends' windows do.
  platform::Rect bounds() const override {
    // Without a monitor list the stored bounds are returned even for a covering window, so a form
    // built on its own needs no desktop.
    return coversDesktop() && desktop ? platform::desktopBounds(*desktop) : bounds_;
  }
  // Goes through bounds() rather than bounds_, so the client area grows with the window once it
  // covers the desktop. No frame is subtracted.
  platform::Point clientSize() const override { return {bounds().width(), bounds().height()}; }
  void setBorderless(bool borderless) override {
    borderless_ = borderless;
    // Logged whatever the argument, as are the topmost and maximized events: setBorderless(false)
    // adds the same text. Read the field to learn the value.
    log_.add("form borderless");
  }
  void setStayOnTop(bool stayOnTop) override {
    stayOnTop_ = stayOnTop;
    log_.add("form topmost");
  }
  void setMaximized(bool maximized) override {
    maximized_ = maximized;
    log_.add("form maximized");
  }
  void setVisible(bool visible) override {
    // Only the change from hidden to visible logs and calls onShow; a repeated setVisible(true)
    // does neither. visible_ is updated before the call, so the handler already sees the form as
    // visible and may show it again without recursion.
    const bool showing = visible && !visible_;
    visible_ = visible;
    if (showing) {
      log_.add("form shown");
      if (onShow) onShow();
    }
  }
  bool visible() const override { return visible_; }
  // A form with a parent never counts as covering the desktop, even when borderless and maximized,
  // so a preview keeps the bounds it was given.
  bool coversDesktop() const override { return maximized_ && borderless_ && parent_ == 0; }
  void setParentWindow(platform::WindowHandle parent) override { parent_ = parent; }
  void setCursorHidden(bool hidden) override { cursorHidden_ = hidden; }
  void setKeyPreview(bool keyPreview) override { keyPreview_ = keyPreview; }
  platform::WindowHandle handle() override { return 0x4711; }
  // As the backends do: the context ends with the window, current while it still exists.
  void sendClose() override {
    // closed_ keeps the context's end from being announced again on a second close or after
    // destroyByParent(). It is set after the handler, which thus still finds the form open. The
    // event below is logged on each call.
    if (!closed_ && onContextEnding) onContextEnding(makeCurrent());
    closed_ = true;
    log_.add("form closed");
  }
  // The preview host destroys its window, and ours with it. On Windows the context can still
  // be made current then; on X11 the window is already gone.
  void destroyByParent(bool contextCanBeCurrent) {
    // When the context can't be current, the short circuit skips makeCurrent() altogether and the
    // handler gets false. The handler runs before onDestroyedByParent, so GL clean-up comes ahead
    // of whatever the host does about losing its window.
    if (onContextEnding) onContextEnding(contextCanBeCurrent && makeCurrent());
    closed_ = true;
    if (onDestroyedByParent) onDestroyedByParent();
  }
  // Without a GL surface (the unit tests) nothing is drawn; a render test binds its own.
  bool makeCurrent() override { return glSurface ? glSurface() : false; }
  void swapBuffers() override {}
  // As a backend answers from the system's notifications or its once-a-second look.
  bool displayAwake() override { return awake; }

  // Simulates the user typing a character into the window.
  void type(char key) {
    if (onKeyPress) onKeyPress(key);
  }

  std::string caption_;
  platform::Rect bounds_;
  bool borderless_ = false, stayOnTop_ = false, maximized_ = false, visible_ = false;
  bool cursorHidden_ = false, keyPreview_ = false, closed_ = false;
  platform::WindowHandle parent_ = 0;
  std::function<bool()> glSurface;
  bool awake = true;  // the display is powered and not blanked
  // Borrowed, not copied: a change to the list shows in bounds() at the next call.
  const std::vector<platform::Monitor>* desktop = nullptr;  // the monitors it would cover

 private:
  EventLog& log_;
};

class FakeApplication : public platform::Application {
 public:
  explicit FakeApplication(EventLog& log) : log_(log) {}
  void setTitle(const std::string& title) override { title_ = title; }
  void setShowMainForm(bool show) override { showMainForm_ = show; }
  bool showMainForm() const override { return showMainForm_; }
  void setMainForm(platform::Form* form) override {
    mainForm_ = form;
    // Clearing the main form with null changes the pointer but leaves no event.
    if (form) log_.add("main form set");
  }
  platform::Form* mainForm() const override { return mainForm_; }
  // Shows the main form as the real loop does, then returns: the tests drive the rest.
  void run() override {
    log_.add("loop started");
    // onShow runs inside this call, so the host's show handling is finished before whileRunning
    // starts. run() then returns whether or not terminate() was called, since that only sets a
    // flag.
    if (showMainForm_ && mainForm_) mainForm_->setVisible(true);
    if (whileRunning) whileRunning();
  }
  void processMessages() override {}
  void terminate() override {
    terminated_ = true;
    log_.add("end requested");
  }
  bool terminated() const override { return terminated_; }

  std::string title_;
  bool showMainForm_ = true;
  bool terminated_ = false;
  platform::Form* mainForm_ = nullptr;
  std::function<void()> whileRunning;

 private:
  EventLog& log_;
};

// A view onto one map inside the store, not a copy: a write is at once visible to the test and to
// other keys open on the same path. The store must outlive it.
class FakeSettingsKey : public platform::SettingsKey {
 public:
  // The flag is copied when the key is opened, so changing the store's failWrites later affects
  // only keys opened afterwards.
  FakeSettingsKey(std::map<std::string, platform::StoredValue>& values, bool failWrites)
      : values_(values), failWrites_(failWrites) {}
  std::optional<platform::StoredValue> read(const std::string& name) const override {
    const auto found = values_.find(name);
    if (found == values_.end()) return std::nullopt;
    return found->second;
  }
  bool writeBinary(const std::string& name, const std::vector<std::uint8_t>& data) override {
    // Checked before the map is touched, so a failed write leaves the old value in place.
    if (failWrites_) return false;
    values_[name] = {platform::ValueType::binary, data};
    return true;
  }
  bool writeDword(const std::string& name, std::uint32_t value) override {
    if (failWrites_) return false;
    std::vector<std::uint8_t> data(4);
    // Keeps the bytes in the machine's own order: on a little-endian one, 1 is stored as 01 00 00
    // 00.
    std::memcpy(data.data(), &value, 4);
    values_[name] = {platform::ValueType::dword, data};
    return true;
  }

 private:
  std::map<std::string, platform::StoredValue>& values_;
  bool failWrites_;
};

class FakeSettingsStore : public platform::SettingsStore {
 public:
  explicit FakeSettingsStore(EventLog& log) : log_(log) {}
  std::unique_ptr<platform::SettingsKey> openExisting(const std::string& path) override {
    // Logged before the lookup, so an attempt on a missing path is recorded too.
    log_.add("settings opened: " + path);
    const auto found = keys.find(path);
    if (found == keys.end()) return nullptr;
    return std::make_unique<FakeSettingsKey>(found->second, failWrites);
  }
  std::unique_ptr<platform::SettingsKey> openOrCreate(const std::string& path) override {
    log_.add("settings created: " + path);
    if (failCreate) return nullptr;
    // Indexing inserts an empty map for a new path, so openExisting() finds it from then on even
    // if nothing is written. With failCreate set, this isn't reached and no path appears.
    return std::make_unique<FakeSettingsKey>(keys[path], failWrites);
  }

  // This and the next two helpers build values for seeding keys before the host reads them; this
  // one has the same layout as writeDword().
  static platform::StoredValue dword(std::uint32_t value) {
    platform::StoredValue stored{platform::ValueType::dword, std::vector<std::uint8_t>(4)};
    std::memcpy(stored.data.data(), &value, 4);
    return stored;
  }
  static platform::StoredValue binaryDouble(double value) {
    platform::StoredValue stored{platform::ValueType::binary, std::vector<std::uint8_t>(8)};
    std::memcpy(stored.data.data(), &value, 8);
    return stored;
  }
  static platform::StoredValue string(const std::string& text) {
    platform::StoredValue stored{platform::ValueType::string, {text.begin(), text.end()}};
    // The terminating zero counts as data: "ab" takes three bytes and an empty text one.
    stored.data.push_back(0);
    return stored;
  }

  // Path, then value name, then value.
  std::map<std::string, std::map<std::string, platform::StoredValue>> keys;
  bool failCreate = false;
  bool failWrites = false;

 private:
  EventLog& log_;
};

class FakeLibrary : public platform::Library {
 public:
  FakeLibrary(std::set<std::string> entries, EventLog& log)
      : entries_(std::move(entries)), log_(log) {}
  // Lets a test check that the host released the library, and when.
  ~FakeLibrary() override { log_.add("library freed"); }
  void* findEntry(const char* name) override {
    const auto found = entries_.find(name);
    // The "entry point" is the address of the name itself, which FakeOs casts back to a string to
    // log which function was called. It must only be read, being a key of the set, and is valid
    // only while this library exists.
    return found == entries_.end() ? nullptr : const_cast<std::string*>(&*found);
  }

 private:
  std::set<std::string> entries_;
  EventLog& log_;
};

struct FakeMutex : platform::NamedMutex {
  FakeMutex(std::set<std::string>& taken, std::string name)
      : taken_(taken), name_(std::move(name)) {
    // Uses the member, as the parameter has been moved from by now.
    taken_.insert(name_);
  }
  // Releases the name, so that a later createMutex() for it succeeds as the first did.
  ~FakeMutex() override { taken_.erase(name_); }
  std::set<std::string>& taken_;
  std::string name_;
};

class FakeOs : public platform::OsServices {
 public:
  explicit FakeOs(EventLog& log) : log_(log) {}
  std::vector<std::string> commandLineArguments() const override { return arguments; }
  platform::MutexResult createMutex(const std::string& name) override {
    log_.add("mutex created: " + name);
    if (mutexFails) return {nullptr, 5};
    if (takenMutexNames->count(name)) {
      // A plain NamedMutex, not a FakeMutex: the latter's destructor would erase the name while
      // the first holder still has it.
      return {std::make_unique<platform::NamedMutex>(), 183};  // ERROR_ALREADY_EXISTS
    }
    return {std::make_unique<FakeMutex>(*takenMutexNames, name), 0};
  }
  void showCursor(bool show) override {
    // A running count, not a flag: hide, hide, show ends at -1, and a balanced host brings it back
    // to 0.
    cursorCount += show ? 1 : -1;
    log_.add(show ? "cursor shown" : "cursor hidden");
  }
  platform::Point cursorPos() const override { return cursor; }
  std::vector<platform::Monitor> monitors() const override { return monitorList; }
  bool isWindow(platform::WindowHandle window) const override { return windows.count(window) > 0; }
  std::optional<platform::Rect> windowRect(platform::WindowHandle window) const override {
    const auto found = windows.find(window);
    if (found == windows.end()) return std::nullopt;
    return found->second;
  }
  std::string systemDirectory() const override { return systemDir; }
  std::unique_ptr<platform::Library> loadLibrary(const std::string& path) override {
    log_.add("library loaded: " + path);
    const auto found = libraries.find(path);
    if (found == libraries.end()) return nullptr;
    return std::make_unique<FakeLibrary>(found->second, log_);
  }
  bool callVerifyScreenSavePwd(void* entry, platform::WindowHandle owner) override {
    // The entry must come from findEntry() of a library that is still loaded. The owner is written
    // in decimal, so FakeForm's handle 0x4711 appears as 18193.
    log_.add("verify: " + *static_cast<std::string*>(entry) + " " + std::to_string(owner));
    // Runs before the answer is read, so it can act as events arriving while the dialog is open
    // and can still change passwordAccepted.
    if (duringVerify) duringVerify();
    return passwordAccepted;
  }
  void callPwdChangePassword(void* entry, const char* provider,
                             platform::WindowHandle parent) override {
    log_.add("change: " + *static_cast<std::string*>(entry) + " " + provider + " " +
             std::to_string(parent));
  }
  std::uint32_t tickCountMs() const override { return tickMs; }
  double highResSeconds() const override { return seconds; }
  double utcNowSeconds() const override { return utcSeconds; }
  void enterProgramDirectory() override { log_.add("program directory entered"); }
  void showMessage(const std::string& text) override { log_.add("message: " + text); }
  void reportProblem(const std::string& text) override {
    problems.push_back(text);
    log_.add("problem: " + text);
  }
  std::unique_ptr<platform::Timer> createTimer() override {
    auto timer = std::make_unique<FakeTimer>(log_);
    // The caller owns the timer; this raw pointer lets a test tick it, and dangles once the host
    // has destroyed it. The order is that of creation.
    timers.push_back(timer.get());
    return timer;
  }
  std::string formatLocalTimeNow() const override { return localTime; }
  platform::PowerFacts powerFacts() const override {
    ++powerReads;
    return power;
  }
  bool remoteSession() const override { return remote; }

  std::vector<std::string> arguments;
  std::set<std::string> ownMutexNames;
  std::set<std::string>* takenMutexNames = &ownMutexNames;  // share to run two instances
  bool mutexFails = false;
  int cursorCount = 0;
  platform::Point cursor{100, 100};
  std::vector<platform::Monitor> monitorList{{{0, 0, 1024, 768}, 96, true}};
  // Serves both isWindow() and windowRect(): erasing an entry makes that window vanish for both.
  std::map<platform::WindowHandle, platform::Rect> windows;
  std::string systemDir = "C:\\windows\\system32";
  std::map<std::string, std::set<std::string>> libraries;
  bool passwordAccepted = true;
  std::function<void()> duringVerify;
  // The three clocks stand still and are independent; a test moves each one it needs.
  std::uint32_t tickMs = 1000;
  double seconds = 1.0;
  double utcSeconds = 1.7e9;  // the calendar clock: 2023-11-14 22:13:20 UTC
  std::vector<FakeTimer*> timers;
  std::vector<std::string> problems;
  std::string localTime = "13.05.07";  // as a user's locale might write the time of day
  platform::PowerFacts power;
  bool remote = false;
  // Counts the calls to powerFacts(), so a test can tell how often the host asks; mutable because
  // that method is const.
  mutable int powerReads = 0;

 private:
  EventLog& log_;
};

// One backend's worth of fakes, wired into a Platform.
struct FakePlatform {
  // Declared first because the fakes below take a reference to it when built; being destroyed
  // last, it can still record events from their destructors.
  EventLog log;
  FakeApplication application{log};
  FakeOs os{log};
  FakeSettingsStore settings{log};
  FakeForm* lastForm = nullptr;
  // The factory captures this, so the object must stay where it was built. Each new form gets the
  // fake OS's monitor list, and lastForm follows the newest one without owning it.
  platform::Platform platform{application, os, settings, [this] {
                                auto form = std::make_unique<FakeForm>(log);
                                form->desktop = &os.monitorList;
                                lastForm = form.get();
                                return std::unique_ptr<platform::Form>(std::move(form));
                              }};
};

}  // namespace orbelia::testing
