// The Windows command-line splitter: any line splits without a fault, and arguments quoted back
// the way Windows programs quote them for CommandLineToArgvW split into the same arguments.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "platform/win32/CommandLine.h"

namespace {

using orbelia::fuzz::check;
using orbelia::platform::win32::splitCommandLine;

// Quotes an argument when it is empty or holds a blank or a quote; inside the quotes a quote
// is escaped by a backslash, and backslashes before a quote or the closing one are doubled.
std::string quoteArgument(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  quoted += '"';
  return quoted;
}

void checkQuotedRoundTrip(const std::vector<std::string>& arguments) {
  std::string line = "\"C:\\Program Files\\Orbelia.scr\"";
  for (const std::string& argument : arguments) line += ' ' + quoteArgument(argument);
  check(splitCommandLine(line) == arguments, "quoted arguments split into other arguments");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> arguments = splitCommandLine(text);
  for (const std::string& argument : arguments) {
    check(argument.size() <= text.size(), "an argument longer than the command line");
  }
  checkQuotedRoundTrip(arguments);
  // The same input read as a list of arguments (NUL-separated) exercises the quoting harder.
  checkQuotedRoundTrip(orbelia::fuzz::splitAtNul(text));
  return 0;
}
