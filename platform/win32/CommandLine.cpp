// Command-line splitting with CommandLineToArgvW's rules.
#include "platform/win32/CommandLine.h"

#include <cstddef>
#include <utility>

namespace orbelia::platform::win32 {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The program path: quoted (no escapes inside) or up to the first blank.
std::size_t skipProgramPath(std::string_view line) {
  std::size_t i = 0;
  if (i < line.size() && line[i] == '"') {
    ++i;
    while (i < line.size() && line[i] != '"') ++i;
    // Steps over the closing quote. With no closing quote the path runs to the end of the line,
    // and the result is then an empty argument list.
    if (i < line.size()) ++i;
  } else {
    while (i < line.size() && !isBlank(line[i])) ++i;
  }
  return i;
}

}  // namespace

std::vector<std::string> splitCommandLine(std::string_view line) {
  std::vector<std::string> arguments;
  std::size_t i = skipProgramPath(line);
  while (true) {
    while (i < line.size() && isBlank(line[i])) ++i;
    if (i >= line.size()) break;
    std::string argument;
    bool quoted = false;
    // A quote may open or close a group in mid-argument, so a"b c"d is the single argument ab cd.
    // An unclosed group runs to the end of the line.
    while (i < line.size() && (quoted || !isBlank(line[i]))) {
      std::size_t backslashes = 0;
      while (i < line.size() && line[i] == '\\') {
        ++backslashes;
        ++i;
      }
      if (i < line.size() && line[i] == '"') {
        // Three backslashes and a quote append one backslash (3 / 2), and the odd one left over
        // makes the quote literal. With two, one is appended and the quote keeps its grouping
        // role.
        argument.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
          argument += '"';
          ++i;
        } else if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
          argument += '"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        argument.append(backslashes, '\\');
        // The backslashes may have ended at a blank outside a group or at the line's end; nothing
        // is taken then, and the loop's condition closes the argument.
        if (i < line.size() && (quoted || !isBlank(line[i]))) {
          argument += line[i];
          ++i;
        }
      }
    }
    // Reached for "" as well, which yields an empty argument.
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

}  // namespace orbelia::platform::win32
