// The credits: their layout among the 44 entries, the scrambling, and that every source
// built into the program is named with its licence.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "dialog/Credits.h"

namespace orbelia::dialog {
namespace {

TEST(Credits, FortyFourEntriesWithTwentyOneTextsInTheirPlaces) {
  const auto lines = creditLines();
  ASSERT_EQ(lines.size(), 44u);
  const std::set<int> blanks{0,  1,  2,  6,  9,  14, 18, 22, 27, 29, 31,
                             33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43};
  std::set<std::string> distinct;
  for (int i = 0; i < 44; ++i) {
    EXPECT_EQ(lines[i].empty(), blanks.count(i) == 1) << "entry " << i;
    if (!lines[i].empty()) distinct.insert(lines[i]);
  }
  EXPECT_EQ(distinct.size(), 21u);
  EXPECT_EQ(lines[5], lines[16]) << "entries 5 and 16 carry the same text";
  EXPECT_EQ(lines[3], "Orbelia Screensaver");
}

TEST(Credits, EveryTextFitsBetweenTheScrollersMarginsAndIsNoDirective) {
  // 280 pixels between the margins hold 28 characters of 12-point Courier New.
  for (const auto& line : creditLines()) {
    EXPECT_LE(line.size(), 27u) << line;
    EXPECT_NE(line.rfind("$Font:", 0), 0u) << line;
    EXPECT_NE(line.rfind("$Pause", 0), 0u) << line;
  }
}

TEST(Credits, ProgramFileHoldsTheTextsScrambled) {
  for (const ScrambledCredit& credit : scrambledCreditTexts()) {
    const std::string plain = credit.Text();
    ASSERT_EQ(plain.size(), credit.length);
    for (std::size_t i = 0; i < credit.length; ++i) {
      EXPECT_NE(static_cast<char>(credit.bytes[i]), plain[i]) << plain;
      EXPECT_GE(credit.bytes[i], 0x80) << plain << ": every ASCII character gets its top bit set";
    }
  }
}

TEST(Credits, NameTheProgramAndEverySourceWithItsLicence) {
  std::string all;
  for (const auto& line : creditLines()) all += line + "\n";
  const char* required[] = {
      "Orbelia Screensaver", "Version ", "Bright Star", "Hoffleit", "public domain", "d3-celestial",
      "Olaf Frohn", "BSD 3-Clause", "Blue Marble", "NASA", "Liberation Mono",
      "SIL Open Font License", "All rights reserved", "NOTICE",
      // The real maps' makers, their CC BY licence, and that the maps were changed.
      "JPL", "USGS", "Hastings-Trew", "Kexitt", "Oleg Pluton", "CC BY 4.0", "resampled and turned"};
  for (const char* text : required) EXPECT_NE(all.find(text), std::string::npos) << text;
  // The program's own version (the project's) and licence, under its name.
  EXPECT_EQ(creditLines()[4], "Version " ORBELIA_VERSION);
  EXPECT_EQ(creditLines()[7], "Program: MIT licence,");
  EXPECT_EQ(creditLines()[8], "(c) The Orbelia developers");
}

}  // namespace
}  // namespace orbelia::dialog
