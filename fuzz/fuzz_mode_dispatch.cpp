// The mode dispatch as Windows starts the saver: a command line split by the Win32 backend's
// splitter and read by TScreenSaver over the fake platform, then input that asks to close.
// Checked: the mode the command line names, at most one handler of the form, the mutex and the
// pointer display count in every mode, and every close request's outcome. Handle arguments
// read back as the numbers they spell.
#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "host/ScreenSaver.h"
#include "platform/win32/CommandLine.h"
#include "tests/unit/FakePlatform.h"

namespace {

using namespace orbelia;
using fuzz::check;

// The window registered with the fake below, so "/p 4096" names a window that exists, while a
// number such as 12 does not.
constexpr platform::WindowHandle kHostWindow = 4096;
const std::string kVerifyPath = "C:\\windows\\system32\\password.cpl";
const std::string kChangePath = "C:\\windows\\system32\\mpr.dll";

enum class Mode { properties, saver, password, preview };

// Windows' switches: /c (or nothing) properties, /a HWND password change, /p HWND preview,
// anything else the saver; only the letter after the first character counts.
Mode expectedMode(const std::vector<std::string>& arguments) {
  // The order of the tests matters. 'C' is tested before the argument count, so "/c" alone still
  // means properties, while "/a" or "/p" without a second argument falls to the saver. Password
  // and preview are therefore returned only when arguments[1] exists, which the checks on those
  // modes rely on.
  if (arguments.empty()) return Mode::properties;
  // The cast keeps bytes above 127 from reaching toupper as negative values, which is undefined.
  // An argument of one character yields '\0', which matches no switch.
  const char letter = arguments[0].size() >= 2
                          ? char(std::toupper(static_cast<unsigned char>(arguments[0][1])))
                          : '\0';
  if (letter == 'C') return Mode::properties;
  if (arguments.size() == 1) return Mode::saver;
  if (letter == 'A') return Mode::password;
  if (letter == 'P') return Mode::preview;
  return Mode::saver;
}

// A handle argument is the decimal number it spells (leading zeros allowed), else 0.
void checkHandleArgument(const std::string& text) {
  const platform::WindowHandle handle = host::parseHandleArgument(text);
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is not a digit, so the end must be compared too:
  // "12x" parses as 12 but counts as 0. A sign, a leading space or a number beyond 64 bits also
  // gives 0.
  const bool isNumber = !text.empty() && error == std::errc() && end == text.data() + text.size();
  check(handle == (isNumber ? value : 0), "a handle argument read as another number");
}

// The values 0, 1 and 2 are the remainders of an input byte divided by 3, so every byte selects
// one of these kinds.
struct Input {
  enum Kind : std::uint8_t { pointerMoved, keyTyped, mouseMoved };
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  // Bits 0 to 3 switch the saver's options, and bits 4 to 10 set up its surroundings: mutex,
  // password, handlers and veto. The bits above are ignored.
  const auto flags = provider.ConsumeIntegral<std::uint16_t>();
  const bool mutexTaken = flags & 0x10;
  const bool passwordRequired = flags & 0x20;
  const bool verifierPresent = flags & 0x40;
  const bool passwordAccepted = flags & 0x80;
  const bool propertiesBound = flags & 0x100;
  const bool closeVetoed = flags & 0x200;
  const bool honourPassword = flags & 0x400;
  const std::string inputs = provider.ConsumeBytesAsString(provider.ConsumeIntegralInRange(0, 16));
  // Taken last because it uses up the rest of the data; anything drawn after it would find nothing
  // left.
  const std::string tail = provider.ConsumeRemainingBytesAsString();
  const std::vector<std::string> arguments =
      platform::win32::splitCommandLine("Orbelia.scr " + tail);
  for (const std::string& argument : arguments) checkHandleArgument(argument);

  testing::FakePlatform fake;
  fake.os.arguments = arguments;
  fake.os.windows[kHostWindow] = {0, 0, 152, 112};
  fake.os.libraries[kChangePath] = {"PwdChangePasswordA"};
  if (verifierPresent) fake.os.libraries[kVerifyPath] = {"VerifyScreenSavePwd"};
  fake.os.passwordAccepted = passwordAccepted;
  if (passwordRequired) {
    fake.settings.keys["Control Panel\\Desktop"]["ScreenSaveUsePassword"] = platform::dwordValue(1);
  }
  // The fake is given a pointer to this set, so the set must stay alive for as long as the saver
  // may ask for its mutex.
  std::set<std::string> otherInstance;
  if (mutexTaken) otherInstance.insert(host::kSaverMutexName);
  fake.os.takenMutexNames = &otherInstance;

  testing::FakeForm form(fake.log);
  host::TScreenSaver saver(fake.platform, form);
  host::TScreenSaverOptions options;
  // Option number n is switched by bit n: flags of 0x5 include options 0 and 2.
  for (int option = 0; option < 4; ++option) {
    if (flags & (1u << option)) options.include(host::TScreenSaverOption(option));
  }
  saver.Options = options;
  saver.HonourWindowsPassword = honourPassword;
  saver.AboutString = "Orbelia Screensaver";
  int propertiesRequested = 0, executed = 0, previewed = 0, closeQueries = 0;
  platform::WindowHandle previewHandle = 0;
  // Left unbound, the properties mode has to show AboutString as a message instead, which the
  // check on that mode looks for.
  if (propertiesBound) saver.OnPropertiesRequested = [&] { ++propertiesRequested; };
  saver.OnExecute = [&] { ++executed; };
  saver.OnPreview = [&](platform::WindowHandle handle) {
    ++previewed;
    previewHandle = handle;
  };
  // Each query is counted, granted or not, so the loop at the end can compare the count with the
  // number it expects. Without a veto, canClose is left as it came in.
  saver.OnCloseQuery = [&](bool& canClose) {
    ++closeQueries;
    if (closeVetoed) canClose = false;
  };
  // Options, password setting and handlers must all be in place before this call, since it runs
  // the mode that the command line names; the counters are read right after it.
  saver.Loaded();

  const auto& app = fake.application;
  // Read from the log rather than from the outcome, so a request that was refused because the name
  // is taken still counts as asked.
  const bool mutexAsked = fake.log.contains(std::string("mutex created: ") + host::kSaverMutexName);
  check(propertiesRequested + executed + previewed <= 1, "more than one mode handler ran");
  switch (expectedMode(arguments)) {
    case Mode::properties:
      check(app.terminated_, "the properties mode did not end the program");
      check(propertiesBound ? propertiesRequested == 1
                            : fake.log.contains("message: Orbelia Screensaver"),
            "the properties mode showed neither the dialog nor the about text");
      check(!mutexAsked, "the properties mode took the saver's mutex");
      break;
    case Mode::password:
      check(fake.log.contains("change: PwdChangePasswordA SCRSAVE " +
                              std::to_string(host::parseHandleArgument(arguments[1]))),
            "the password change was not called with the handle argument");
      check(app.terminated_ && !mutexAsked && executed + previewed + propertiesRequested == 0,
            "the password change did more than change the password");
      break;
    case Mode::preview:
      check(saver.InPreview() && !mutexAsked, "the preview is not a preview");
      // Compared as a number, not as text, so "/p 04096" is expected to start the preview as well.
      if (host::parseHandleArgument(arguments[1]) == kHostWindow) {
        check(previewed == 1 && previewHandle == kHostWindow && !app.terminated_,
              "the preview of a real window did not start in it");
      } else {
        check(previewed == 0 && app.terminated_ && !app.showMainForm_,
              "a preview without a window did not end at once");
      }
      break;
    case Mode::saver:
      check(mutexAsked && !saver.InPreview(), "the saver did not ask for its mutex");
      check(executed == (mutexTaken ? 0 : 1), "the saver ran beside another instance");
      check(app.terminated_ == mutexTaken, "a refused start did not end, or a saver ended");
      break;
  }
  // The display count starts at 0 and one hide brings it to -1. Every mode that did not execute
  // must leave it at 0, including a saver refused by the mutex.
  check(fake.os.cursorCount == (executed ? -1 : 0), "the pointer was hidden outside the saver");
  if (!executed) return 0;

  // Input in the running saver: each request that reaches the form's close query decides the
  // same way, and a granted one shows the pointer again and closes the form.
  const bool closes =
      !closeVetoed && !(honourPassword && passwordRequired && verifierPresent && !passwordAccepted);
  int expectedQueries = 0, mouseMoves = 0;
  for (const char byte : inputs) {
    switch (static_cast<std::uint8_t>(byte) % 3) {
      case Input::pointerMoved:
        fake.os.cursor.x += 1;
        // Each enabled timer should notice the moved pointer and ask once. enabled() is read
        // before tick(), because the tick may close the form and change the timer's state.
        // Disabled timers are ticked too and must not ask.
        for (testing::FakeTimer* timer : fake.os.timers) {
          if (timer->enabled()) ++expectedQueries;
          timer->tick();
        }
        break;
      case Input::keyTyped:
        if (options.contains(host::ssoAutoHookKeyboardEvents)) ++expectedQueries;
        form.type('x');
        break;
      case Input::mouseMoved:
        // The first five moves are tolerated and the sixth is the first to ask. With the option
        // off, the && stops before the increment, so mouseMoves stays 0 and no query is expected.
        if (options.contains(host::ssoAutoHookMouseEvents) && ++mouseMoves > 5) ++expectedQueries;
        if (form.onMouseMove) form.onMouseMove(platform::ShiftState::none, mouseMoves, 0);
        break;
    }
    // Compared after every input rather than once at the end, so a surplus query cannot cancel out
    // a missing one later.
    check(closeQueries == expectedQueries, "an input asked to close a different number of times");
    // The password blocks closing only when it is honoured, required, checkable and rejected; if
    // any of these fails, the veto alone decides. Without a query so far, the form must still be
    // open.
    check(form.closed_ == (closes && closeQueries > 0), "a close request decided wrongly");
    check(fake.os.cursorCount == (form.closed_ ? 0 : -1), "the pointer count is off after input");
    // The expected counts describe an open form, so the remaining inputs are dropped once it has
    // closed.
    if (form.closed_) break;
  }
  return 0;
}
