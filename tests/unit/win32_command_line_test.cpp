// The Win32 backend's command-line splitter, natively: CommandLineToArgvW's rules.
#include "platform/win32/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orbelia::platform::win32 {
namespace {

// Runs splitCommandLine over a table of raw command lines, one parameterized test per row, and
// compares the whole argument list, so a missing or extra argument fails too.
struct SplitCase {
  const char* commandLine;
  std::vector<std::string> arguments;
};

// The program path is dropped, and its closing quote ends it even with no space before /s. In
// arguments, backslashes are literal unless a quote follows: two then make one and the quote still
// groups, while a single one makes the quote literal. A doubled quote inside a group gives one
// quote.
const SplitCase splitCases[] = {
    {"Orbelia.scr", {}},
    {"Orbelia.scr   ", {}},
    {"Orbelia.scr /s", {"/s"}},
    {"Orbelia.scr /p 1234", {"/p", "1234"}},
    {"Orbelia.scr\t/c:1234", {"/c:1234"}},
    {"\"C:\\Program Files\\Orbelia.scr\" /s", {"/s"}},
    {"\"C:\\Program Files\\Orbelia.scr\"/s", {"/s"}},
    {"C:\\WINDOWS\\Orbelia.scr  /a   99 ", {"/a", "99"}},
    {"x \"two words\" three", {"two words", "three"}},
    {"x a\"b c\"d", {"ab cd"}},
    {"x \"\"", {""}},
    {"x \"unterminated group", {"unterminated group"}},
    {"x a\\\\b", {"a\\\\b"}},
    {"x a\\\"b", {"a\"b"}},
    {"x a\\\\\"b c\"", {"a\\b c"}},
    {"x \"a\"\"b\"", {"a\"b"}},
};

class SplitCommandLine : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLine, GivesTheArgumentsAfterTheProgramPath) {
  const SplitCase& row = GetParam();
  EXPECT_EQ(splitCommandLine(row.commandLine), row.arguments)
      << "command line: " << row.commandLine;
}

INSTANTIATE_TEST_SUITE_P(Rows, SplitCommandLine, testing::ValuesIn(splitCases));

}  // namespace
}  // namespace orbelia::platform::win32
