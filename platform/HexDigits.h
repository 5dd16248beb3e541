// Hexadecimal digits: read in either case, written in lower case. One rule for every text the
// program reads or writes numbers in (the Linux settings file, the scroller's directives).
#pragma once

#include <cstdint>

namespace orbelia::platform {

// The digit's value 0 to 15, or -1 for a character that is not a hexadecimal digit.
constexpr int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The lower-case digit for a value 0 to 15.
constexpr char hexDigit(std::uint8_t value) { return "0123456789abcdef"[value & 0x0f]; }

}  // namespace orbelia::platform
