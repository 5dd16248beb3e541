// The credit texts and where each goes among the scroller's entries.
#include "dialog/Credits.h"

#ifndef ORBELIA_VERSION
#error "the build passes the program's version as ORBELIA_VERSION"
#endif

namespace orbelia::dialog {
namespace {

// The program's licence lines stay in step with LICENSE, and the sources' with NOTICE.
// The maps' credits name their makers in the few lines there are; NOTICE holds each map's
// full credit line as its licence words it.
constexpr std::array<ScrambledCredit, 21> kTexts{{
    "Orbelia Screensaver",          // T1
    "Version " ORBELIA_VERSION,     // T2
    "by the Orbelia developers",    // T3
    "Program: MIT licence,",        // T4
    "(c) The Orbelia developers",   // T5
    "Stars: Yale Bright Star",      // T6
    "Catalogue, 5th Revised Ed.",   // T7
    "Hoffleit & Warren, NASA/ADC",  // T8
    "public domain",                // T9
    "Maps, resampled and turned:",  // T10
    "NASA Blue Marble, JPL, USGS",  // T11
    "J. Hastings-Trew, Kexitt,",    // T12
    "Oleg Pluton (CC BY 4.0)",      // T13
    "Sun, rings: own generator",    // T14
    "Figures: d3-celestial data",   // T15
    "(c) 2015, Olaf Frohn",         // T16
    "All rights reserved.",         // T17
    "BSD 3-Clause licence",         // T18
    "Font: Liberation Mono Bold",   // T19
    "SIL Open Font License 1.1",    // T20
    "Full notices: NOTICE file",    // T21
}};

// Each entry: the text's number (1..21), or 0 for a blank line. Three blanks lead and
// eleven trail, so that one pass of the credits stands apart from the next.
constexpr std::array<int, 44> kLayout{
    0, 0,  0,  1,  2,  3, 0,  4, 5,  0, 6,  7, 8, 9, 0, 10, 3, 11, 0, 12, 13, 14,
    0, 15, 16, 17, 18, 0, 19, 0, 20, 0, 21, 0, 0, 0, 0, 0,  0, 0,  0, 0,  0,  0,
};

}  // namespace

std::string ScrambledCredit::Text() const {
  CreditScrambler scrambler;
  std::string plain(length, '\0');
  for (std::size_t i = 0; i < length; ++i) {
    plain[i] = static_cast<char>(bytes[i] ^ (0x80 | scrambler.Next()));
  }
  return plain;
}

const std::array<ScrambledCredit, 21>& scrambledCreditTexts() { return kTexts; }

std::vector<std::string> creditLines() {
  std::vector<std::string> lines;
  lines.reserve(kLayout.size());
  for (const int text : kLayout) {
    lines.push_back(text == 0 ? std::string() : kTexts[static_cast<std::size_t>(text - 1)].Text());
  }
  return lines;
}

}  // namespace orbelia::dialog
