// Property checks for the fuzz targets: a broken property prints what broke and aborts, which
// libFuzzer reports as a crash and saves the input that caused it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace orbelia::fuzz {

inline void check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

// The input cut at every NUL byte: a list of strings that may hold anything else.
inline std::vector<std::string> splitAtNul(const std::string& data) {
  std::vector<std::string> pieces(1);
  for (char c : data) {
    if (c == '\0') {
      pieces.emplace_back();
    } else {
      pieces.back() += c;
    }
  }
  return pieces;
}

}  // namespace orbelia::fuzz
