// Splits a Windows command line into arguments, the way CommandLineToArgvW does, without
// pulling in shell32. Portable (no OS header) so the rules are tested natively.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orbelia::platform::win32 {

// Arguments after the program's own path. Blanks (space, tab) separate; double quotes
// group and are removed; 2n backslashes before a quote give n backslashes and the quote
// toggles grouping, 2n+1 give n backslashes and a literal quote; "" inside a group is a
// literal quote. The program path is the first token, quoted or up to the first blank.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

}  // namespace orbelia::platform::win32
