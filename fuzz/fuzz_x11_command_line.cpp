// The Linux program's options and $XSCREENSAVER_WINDOW: any list of arguments gives a run, the
// help or a failure with a message, never a fault. A run hands the mode dispatch arguments it
// reads back as the same mode and window, and window ids read back as the numbers they spell.
#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/x11/CommandLine.h"
#include "fuzz/FuzzCheck.h"
#include "host/ScreenSaver.h"

namespace {

using namespace orbelia;
using app::x11::LaunchRequest;
using fuzz::check;

// Decimal, or hexadecimal after 0x or 0X; zero and anything else is no window.
void checkWindowId(const std::string& text) {
  std::string_view digits = text;
  int base = 10;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.remove_prefix(2);
    base = 16;
  }
  unsigned long value = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value, base);
  const bool isId = !digits.empty() && error == std::errc() && stop == end && value != 0;
  const auto id = app::x11::parseWindowId(text);
  check(id.has_value() == isId && (!id || *id == value), "a window id read as another number");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const bool environmentSet = provider.ConsumeBool();
  std::vector<std::string> arguments = fuzz::splitAtNul(provider.ConsumeRemainingBytesAsString());
  // The first piece is $XSCREENSAVER_WINDOW when it is set; an empty input has no arguments.
  const std::string environment = environmentSet ? arguments.front() : std::string();
  if (environmentSet || (arguments.size() == 1 && arguments[0].empty())) {
    arguments.erase(arguments.begin());
  }
  for (const std::string& argument : arguments) checkWindowId(argument);
  checkWindowId(environment);

  const LaunchRequest request =
      app::x11::parseCommandLine(arguments, environmentSet ? environment.c_str() : nullptr);
  switch (request.action) {
    case LaunchRequest::Action::fail:
      check(!request.error.empty(), "a failure without a message");
      break;
    case LaunchRequest::Action::showHelp:
      check(!app::x11::usageText().empty(), "no usage text");
      break;
    case LaunchRequest::Action::printEphemeris:
      check(std::isfinite(request.ephemerisUnixSeconds), "an ephemeris for no moment");
      break;
    case LaunchRequest::Action::showVersion:
      check(app::x11::versionText().starts_with("orbelia "), "a version line without the name");
      break;
    case LaunchRequest::Action::run: {
      const auto& windowsArguments = request.options.arguments;
      check(
          !windowsArguments.empty() && (windowsArguments[0] == "/s" || windowsArguments[0] == "/p"),
          "a run that the mode dispatch would not read as the saver or the preview");
      if (windowsArguments[0] == "/p") {
        check(windowsArguments.size() == 2 && host::parseHandleArgument(windowsArguments[1]) != 0,
              "a preview whose window the mode dispatch cannot read");
      } else {
        check(windowsArguments.size() == 1, "the saver was given a second argument");
      }
      check(!(request.options.embedIn != 0 && request.options.embedInRoot),
            "embedded in a window and in the root window at once");
      break;
    }
  }
  return 0;
}
