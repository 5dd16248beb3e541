// Literals kept out of the program file's plain text (the settings key path and value
// names): scrambled at compile time, unscrambled just before each use.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace orbelia::form {

template <std::size_t N>
class ScrambledText {
 public:
  consteval ScrambledText(const char (&plain)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes_[i] = static_cast<char>(plain[i] ^ keyAt(i));
  }
  std::string text() const {
    std::string plain(N - 1, '\0');
    for (std::size_t i = 0; i + 1 < N; ++i) plain[i] = static_cast<char>(bytes_[i] ^ keyAt(i));
    return plain;
  }
  // What the program file holds.
  const std::array<char, N>& scrambled() const { return bytes_; }

 private:
  static constexpr char keyAt(std::size_t i) { return static_cast<char>((0xA7 + 29 * i) & 0x7F); }
  std::array<char, N> bytes_{};
};

}  // namespace orbelia::form
