// The credits that scroll on the properties dialog's About page: the program, its version
// and licence, and every data and font source built into it with its licence.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orbelia::dialog {

// The credits are kept scrambled in the program file: each character c is stored as
// c XOR (0x80 OR r), r the next value 0..127 of a generator started from a fixed seed.
class CreditScrambler {
 public:
  static constexpr std::uint32_t kSeed = 0x0B3E11A5u;
  constexpr CreditScrambler() = default;
  constexpr std::uint8_t Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<std::uint8_t>((state_ >> 24) & 0x7F);
  }

 private:
  std::uint32_t state_ = kSeed;
};

struct ScrambledCredit {
  static constexpr std::size_t kCapacity = 40;

  template <std::size_t N>
  consteval ScrambledCredit(const char (&plain)[N]) : length(N - 1) {
    static_assert(N - 1 <= kCapacity, "a credit text longer than a line");
    CreditScrambler scrambler;
    for (std::size_t i = 0; i + 1 < N; ++i) {
      bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(plain[i]) ^
                                           (0x80 | scrambler.Next()));
    }
  }
  // Unscrambles with a generator freshly started from the fixed seed.
  std::string Text() const;

  std::array<std::uint8_t, kCapacity> bytes{};
  std::size_t length = 0;
};

// The 21 credit texts, T1 first, as the program file holds them.
const std::array<ScrambledCredit, 21>& scrambledCreditTexts();

// The scroller's 44 entries: blank lines and the unscrambled texts, in order.
std::vector<std::string> creditLines();

}  // namespace orbelia::dialog
