// The stored settings' codec: types, sizes, defaults and the names kept scrambled.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>

#include "form/Scrambled.h"
#include "form/Settings.h"
#include "tests/unit/FakePlatform.h"

namespace orbelia::form {
namespace {

using testing::FakePlatform;
using testing::FakeSettingsStore;

// Runs the settings readers and writers against an in-memory store and pins the stored form:
// names, types, sizes, defaults and failure results. Values are planted in the fake's map of keys
// and read back through the code under test, or written by that code and examined in the map. A
// value that is missing or has the wrong form costs just its own default, and the reader tells an
// optional callback about the second kind. Table rows like this one carry a name that is printed
// on failure. Overrides and scrambled text are checked without a store.
struct ReadCase {
  const char* name;
  std::map<std::string, platform::StoredValue> values;
  StoredSettings expected;
};

TEST(StoredSettings, ReadTakesEachDefaultWhereTheValueCannotBeRead) {
  const std::string focal = focalLengthValueName(), hook = hookKeyboardValueName(),
                    hud = showHudValueName(), spare = spareFlagValueName();
  // A row lists just the values it plants, so the names left out must come back as 50.0 and three
  // set flags. The 8-byte focal length has the same bytes as the 9-byte one without its last, so
  // only the exact size separates 35.0 from the default. The 4-byte flag stored as binary shows
  // that the type counts as well as the size. A focal length of -3 comes through unchanged,
  // because reading checks form and not range.
  const ReadCase cases[] = {
      {"all present",
       {{focal, FakeSettingsStore::binaryDouble(35.5)},
        {hook, FakeSettingsStore::dword(0)},
        {hud, FakeSettingsStore::dword(0)},
        {spare, FakeSettingsStore::dword(0)}},
       {35.5, false, false, false}},
      {"flags nonzero read as set",
       {{hook, FakeSettingsStore::dword(2)},
        {hud, FakeSettingsStore::dword(0xffffffff)},
        {spare, FakeSettingsStore::dword(1)}},
       {50.0, true, true, true}},
      {"focal as dword", {{focal, FakeSettingsStore::dword(35)}}, {50.0, true, true, true}},
      {"focal as 4 bytes",
       {{focal, platform::StoredValue{platform::ValueType::binary, {0, 0, 0x0c, 0x42}}}},
       {50.0, true, true, true}},
      // 35.0 as a double, then one more byte: not the 8 bytes of a focal length.
      {"focal as 9 bytes",
       {{focal,
         platform::StoredValue{platform::ValueType::binary, {0, 0, 0, 0, 0, 0x80, 0x41, 0x40, 0}}}},
       {50.0, true, true, true}},
      {"focal as 16 bytes",
       {{focal, platform::StoredValue{platform::ValueType::binary,
                                      {0, 0, 0, 0, 0, 0x80, 0x41, 0x40, 0, 0, 0, 0, 0, 0x80, 0x41,
                                       0x40}}}},
       {50.0, true, true, true}},
      {"focal as 35.0",
       {{focal,
         platform::StoredValue{platform::ValueType::binary, {0, 0, 0, 0, 0, 0x80, 0x41, 0x40}}}},
       {35.0, true, true, true}},
      {"flag as binary",
       {{hud, platform::StoredValue{platform::ValueType::binary, {0, 0, 0, 0}}}},
       {50.0, true, true, true}},
      {"flag as string", {{hud, FakeSettingsStore::string("0")}}, {50.0, true, true, true}},
      {"focal not positive kept as stored",
       {{focal, FakeSettingsStore::binaryDouble(-3)}},
       {-3.0, true, true, true}},
  };
  for (const auto& c : cases) {
    FakePlatform fake;
    // Assigning the whole map replaces the key's contents, and indexing creates the key, so even a
    // row with one value tests a key that exists.
    fake.settings.keys[settingsKeyPath()] = c.values;
    const StoredSettings read = readStoredSettings(fake.settings);
    // Exact comparison of doubles holds here because the stored bytes are taken over without
    // arithmetic, and 35.5, 35, 50 and -3 are exact in binary.
    EXPECT_EQ(read.focalLength, c.expected.focalLength) << c.name;
    EXPECT_EQ(read.hookKeyboard, c.expected.hookKeyboard) << c.name;
    EXPECT_EQ(read.showHud, c.expected.showHud) << c.name;
    EXPECT_EQ(read.spareFlag, c.expected.spareFlag) << c.name;
  }
}

// Every user's stored settings live under these names: a changed letter would silently drop
// them all, so they are written out here rather than taken from the code.
TEST(StoredSettings, KeyPathAndValueNamesAreTheOnesUsersHaveStored) {
  const std::pair<std::string, std::string> names[] = {
      {settingsKeyPath(), "Software\\Orbelia\\Screensaver"},
      {focalLengthValueName(), "FocalLength"},
      {hookKeyboardValueName(), "HookKeyboard"},
      {showHudValueName(), "ShowHud"},
      {spareFlagValueName(), "SpareFlag"},
      {realSkyValueName(), "RealSky"},
      {frameRateValueName(), "FrameRate"},
      {moveTextValueName(), "MoveText"},
      {showTimeValueName(), "ShowTime"},
      {showOnValueName(), "ShowOn"},
  };
  // The literal side is the reference. If this fails, the name in the code has to go back to the
  // literal, not the other way round.
  for (const auto& [actual, stored] : names) EXPECT_EQ(actual, stored);

  // And reading and writing use them: a run finds what a user's earlier run left.
  FakePlatform fake;
  // The reference stays on this key's entry, so the checks after the write see what the writer did
  // to the same map.
  auto& values = fake.settings.keys["Software\\Orbelia\\Screensaver"];
  // All four planted values differ from their defaults (50.0 and set flags), so a reader looking
  // under another name would return the default and fail.
  values["FocalLength"] = FakeSettingsStore::binaryDouble(64.0);
  values["HookKeyboard"] = FakeSettingsStore::dword(0);
  values["ShowHud"] = FakeSettingsStore::dword(0);
  values["SpareFlag"] = FakeSettingsStore::dword(0);
  const StoredSettings read = readStoredSettings(fake.settings);
  EXPECT_EQ(read.focalLength, 64.0);
  EXPECT_FALSE(read.hookKeyboard || read.showHud || read.spareFlag);
  // The write turns every planted flag from 0 to 1, which lets a value that was overwritten be
  // told from one that was left behind. ASSERT stops the test here, since the counts below mean
  // nothing after a failed write.
  ASSERT_TRUE(writeStoredSettings(fake.settings, {42.0, true, true, true}));
  // The fake creates a key for whatever path is written, so a different path would make this 2.
  EXPECT_EQ(fake.settings.keys.size(), 1u) << "written under another key";
  // Five is the four planted values plus the real-sky flag, which the writer also stores. A
  // misspelt name would add a sixth entry instead of replacing one.
  EXPECT_EQ(values.size(), 5u) << "written under other names";
  EXPECT_EQ(values["HookKeyboard"].data, FakeSettingsStore::dword(1).data);
}

TEST(StoredSettings, EachValueThatIsThereButUnreadableIsReportedOnce) {
  FakePlatform fake;
  auto& values = fake.settings.keys[settingsKeyPath()];
  // A dword of 35 is a plausible focal length in the wrong type: it is reported and not converted.
  values[focalLengthValueName()] = FakeSettingsStore::dword(35);
  values[showHudValueName()] = FakeSettingsStore::string("0");
  // The hook flag is left out on purpose: a missing value is normal and must stay silent, while
  // the two wrongly typed ones must each give one message.
  values[spareFlagValueName()] = FakeSettingsStore::dword(0);
  std::vector<std::string> reported;
  const StoredSettings read =
      readStoredSettings(fake.settings, [&](const std::string& text) { reported.push_back(text); });
  EXPECT_EQ(read.focalLength, 50.0);
  EXPECT_TRUE(read.showHud);
  EXPECT_FALSE(read.spareFlag);
  // ASSERT, because the checks below index the first two reports.
  ASSERT_EQ(reported.size(), 2u) << "the missing hook flag or the good spare flag was reported";
  // The order is pinned too: the report on the flag comes before the one on the focal length,
  // although the focal length is the first member. Reordering the reads breaks this test.
  EXPECT_NE(reported[0].find(showHudValueName()), std::string::npos) << reported[0];
  // A flag's default is printed as the number that would be stored for it, so a default of on
  // reads as 1.
  EXPECT_NE(reported[0].find("using 1"), std::string::npos) << reported[0];
  EXPECT_NE(reported[1].find(focalLengthValueName()), std::string::npos) << reported[1];
  EXPECT_NE(reported[1].find("using 50"), std::string::npos) << reported[1];
}

// The real-sky flag came after the other four: older keys lack it, and it must read as off.
TEST(StoredSettings, RealSkyReadsOffUnlessStoredAsANonzeroDword) {
  struct Case {
    const char* name;
    // An empty optional means the value is left out of the key altogether, which is different from
    // a value stored with the wrong form.
    std::optional<platform::StoredValue> stored;
    bool expected;
    bool reported;
  };
  // The value 0x80000000 has only its top bit set: a reader that looked at the low byte, or tested
  // for a positive signed number, would take it for off. The binary row holds four bytes like a
  // dword, so only its type makes it unreadable.
  const Case cases[] = {
      {"missing, as in a key an older version wrote", std::nullopt, false, false},
      {"dword 1", FakeSettingsStore::dword(1), true, false},
      {"dword 0", FakeSettingsStore::dword(0), false, false},
      {"any nonzero dword", FakeSettingsStore::dword(0x80000000u), true, false},
      {"text", FakeSettingsStore::string("1"), false, true},
      {"4 bytes of binary", platform::StoredValue{platform::ValueType::binary, {1, 0, 0, 0}}, false,
       true},
  };
  for (const Case& c : cases) {
    FakePlatform fake;
    auto& values = fake.settings.keys[settingsKeyPath()];
    // The spare flag defaults to on, so reading it as off proves that it came from the store even
    // when the real-sky value beside it is unreadable.
    values[spareFlagValueName()] = FakeSettingsStore::dword(0);
    if (c.stored) values[realSkyValueName()] = *c.stored;
    std::vector<std::string> reported;
    const StoredSettings read = readStoredSettings(
        fake.settings, [&](const std::string& text) { reported.push_back(text); });
    EXPECT_EQ(read.realSky, c.expected) << c.name;
    EXPECT_FALSE(read.spareFlag) << c.name << ": the other values must still be read";
    // The focal length, hook and HUD values are missing in every row, so this count also shows
    // that they raise no report.
    ASSERT_EQ(reported.size(), c.reported ? 1u : 0u) << c.name;
    if (c.reported) {
      EXPECT_NE(reported[0].find(realSkyValueName()), std::string::npos) << reported[0];
      EXPECT_NE(reported[0].find("using 0"), std::string::npos) << reported[0];
    }
  }
}

TEST(StoredSettings, RealSkyIsWrittenAsADwordBesideTheOthers) {
  for (const bool on : {false, true}) {
    FakePlatform fake;
    StoredSettings settings;
    settings.realSky = on;
    ASSERT_TRUE(writeStoredSettings(fake.settings, settings));
    // Looking up with at throws when the value was not written, where indexing would quietly
    // insert an empty one.
    const auto& value = fake.settings.keys.at(settingsKeyPath()).at(realSkyValueName());
    EXPECT_EQ(value.type, platform::ValueType::dword);
    EXPECT_EQ(value.data, FakeSettingsStore::dword(on ? 1 : 0).data);
    // The round trip catches a writer and a reader that disagree, which the byte check alone would
    // not.
    EXPECT_EQ(readStoredSettings(fake.settings).realSky, on);
  }
}

TEST(StoredSettings, MissingKeyGivesEveryDefaultAndCreatesNothing) {
  FakePlatform fake;
  const StoredSettings read = readStoredSettings(fake.settings);
  EXPECT_EQ(read.focalLength, 50.0);
  EXPECT_TRUE(read.hookKeyboard && read.showHud && read.spareFlag);
  EXPECT_FALSE(read.realSky);
  // Reading must not create the key as a side effect, as indexing a map would.
  EXPECT_TRUE(fake.settings.keys.empty());
}

TEST(StoredSettings, WriteStoresAnEightByteDoubleAndThreeDwords) {
  FakePlatform fake;
  // The one set flag sits between two cleared ones, so a HUD flag swapped with either neighbour
  // gives a wrong number below.
  ASSERT_TRUE(writeStoredSettings(fake.settings, {42.25, false, true, false}));
  const auto& values = fake.settings.keys.at(settingsKeyPath());
  const auto& focal = values.at(focalLengthValueName());
  ASSERT_EQ(focal.type, platform::ValueType::binary);
  // The size has to be settled before the copy below, which takes eight bytes whatever the vector
  // holds.
  ASSERT_EQ(focal.data.size(), 8u);
  double stored = 0;
  // Copying the bytes gives the double without assuming that the buffer is aligned for one; 42.25
  // is exact in binary, so it can be compared directly.
  std::memcpy(&stored, focal.data.data(), 8);
  EXPECT_EQ(stored, 42.25);
  const std::pair<std::string, std::uint32_t> flags[] = {
      {hookKeyboardValueName(), 0}, {showHudValueName(), 1}, {spareFlagValueName(), 0}};
  for (const auto& [name, expected] : flags) {
    const auto& value = values.at(name);
    ASSERT_EQ(value.type, platform::ValueType::dword) << name;
    ASSERT_EQ(value.data.size(), 4u) << name;
    std::uint32_t flag = 0;
    std::memcpy(&flag, value.data.data(), 4);
    EXPECT_EQ(flag, expected) << name;
  }
}

TEST(StoredSettings, WriteReportsAKeyThatCannotBeCreatedOrWritten) {
  FakePlatform fake;
  fake.settings.failCreate = true;
  EXPECT_FALSE(writeStoredSettings(fake.settings, {}));
  // Creation is allowed again so that the second false can only come from the failing writes.
  fake.settings.failCreate = false;
  fake.settings.failWrites = true;
  EXPECT_FALSE(writeStoredSettings(fake.settings, {}));
}

TEST(DisplaySettings, ReadTakesEachDefaultWhereTheValueCannotBeReadAndReportsWhatIsThere) {
  using Rate = FrameRateChoice;
  const std::string rate = frameRateValueName(), move = moveTextValueName(),
                    time = showTimeValueName(), showOn = showOnValueName();
  struct Case {
    const char* name;
    std::map<std::string, platform::StoredValue> values;
    DisplaySettings expected;
    std::size_t reports;
  };
  // The frame rate is stored as frames a second, with 0 for Automatic, and 45 is refused because
  // it is none of the offered rates. The monitor choice is no plain flag: 2 is refused there,
  // while 7 counts as set for the time. In the last row one value has the wrong type and the other
  // the right type with two bytes, hence two reports.
  const Case cases[] = {
      {"none stored", {}, {}, 0},
      {"all set",
       {{rate, FakeSettingsStore::dword(15)},
        {move, FakeSettingsStore::dword(1)},
        {time, FakeSettingsStore::dword(7)},
        {showOn, FakeSettingsStore::dword(1)}},
       {Rate::Fps15, true, true, true},
       0},
      {"all cleared",
       {{rate, FakeSettingsStore::dword(0)},
        {move, FakeSettingsStore::dword(0)},
        {time, FakeSettingsStore::dword(0)},
        {showOn, FakeSettingsStore::dword(0)}},
       {Rate::Automatic, false, false, false},
       0},
      {"60 a second",
       {{rate, FakeSettingsStore::dword(60)}},
       {Rate::Fps60, false, false, false},
       0},
      {"30 a second",
       {{rate, FakeSettingsStore::dword(30)}},
       {Rate::Fps30, false, false, false},
       0},
      {"a frame rate the list does not offer",
       {{rate, FakeSettingsStore::dword(45)}},
       {Rate::Automatic, false, false, false},
       1},
      {"a frame rate as text",
       {{rate, FakeSettingsStore::string("30")}},
       {Rate::Automatic, false, false, false},
       1},
      {"a monitor choice the list does not offer",
       {{showOn, FakeSettingsStore::dword(2)}, {move, FakeSettingsStore::dword(1)}},
       {Rate::Automatic, true, false, false},
       1},
      {"flags as binary",
       {{move, platform::StoredValue{platform::ValueType::binary, {1, 0, 0, 0}}},
        {time, platform::StoredValue{platform::ValueType::dword, {1, 0}}}},
       {Rate::Automatic, false, false, false},
       2},
  };
  for (const Case& c : cases) {
    FakePlatform fake;
    fake.settings.keys[settingsKeyPath()] = c.values;
    std::vector<std::string> reported;
    const DisplaySettings read = readDisplaySettings(
        fake.settings, [&](const std::string& text) { reported.push_back(text); });
    EXPECT_EQ(read.frameRate, c.expected.frameRate) << c.name;
    EXPECT_EQ(read.moveText, c.expected.moveText) << c.name;
    EXPECT_EQ(read.showTime, c.expected.showTime) << c.name;
    EXPECT_EQ(read.primaryOnly, c.expected.primaryOnly) << c.name;
    // Rows with a refused value still expect their good ones, so a report must not end the reading
    // early.
    EXPECT_EQ(reported.size(), c.reports) << c.name;
  }

  // The report names the value and the default used instead.
  FakePlatform fake;
  fake.settings.keys[settingsKeyPath()][rate] = FakeSettingsStore::dword(45);
  std::string report;
  // The callback keeps only the last message, which is enough because one value is stored and the
  // missing ones are not reported.
  readDisplaySettings(fake.settings, [&](const std::string& text) { report = text; });
  EXPECT_NE(report.find(rate), std::string::npos) << report;
  EXPECT_NE(report.find("45"), std::string::npos) << report;
  // Automatic appears in the message as its stored number, 0.
  EXPECT_NE(report.find("using 0"), std::string::npos) << report;
}

TEST(DisplaySettings, MissingKeyGivesEveryDefaultAndCreatesNothing) {
  FakePlatform fake;
  EXPECT_EQ(readDisplaySettings(fake.settings), DisplaySettings{});
  EXPECT_TRUE(fake.settings.keys.empty());
  // The comparison above would hold for any defaults, so their actual values are pinned separately
  // here.
  const DisplaySettings defaults;
  EXPECT_EQ(defaults.frameRate, FrameRateChoice::Automatic);
  EXPECT_FALSE(defaults.moveText || defaults.showTime || defaults.primaryOnly);
}

TEST(DisplaySettings, WriteStoresFourDwordsThatReadBackAndLeavesTheOthersAlone) {
  using Rate = FrameRateChoice;
  struct Case {
    DisplaySettings settings;
    std::uint32_t rateFps, move, time, showOn;
  };
  const Case cases[] = {
      {{Rate::Automatic, false, false, false}, 0, 0, 0, 0},
      {{Rate::Fps60, true, false, true}, 60, 1, 0, 1},
      {{Rate::Fps30, false, true, false}, 30, 0, 1, 0},
      {{Rate::Fps15, true, true, true}, 15, 1, 1, 1},
  };
  for (const Case& c : cases) {
    FakePlatform fake;
    auto& values = fake.settings.keys[settingsKeyPath()];
    // This name belongs to the other settings group, which shares the key. The text is a form its
    // own writer would not produce, so any rewrite would show in the type.
    values[showHudValueName()] = FakeSettingsStore::string("left alone");
    ASSERT_TRUE(writeDisplaySettings(fake.settings, c.settings));
    const std::pair<std::string, std::uint32_t> written[] = {{frameRateValueName(), c.rateFps},
                                                             {moveTextValueName(), c.move},
                                                             {showTimeValueName(), c.time},
                                                             {showOnValueName(), c.showOn}};
    for (const auto& [name, expected] : written) {
      EXPECT_EQ(platform::dwordOf(values.at(name)), expected) << name;
    }
    // Four display values and the planted one: nothing was removed and nothing extra was written.
    EXPECT_EQ(values.size(), 5u);
    EXPECT_EQ(values.at(showHudValueName()).type, platform::ValueType::string);
    EXPECT_EQ(readDisplaySettings(fake.settings), c.settings) << "read back";
  }
  FakePlatform fake;
  fake.settings.failCreate = true;
  EXPECT_FALSE(writeDisplaySettings(fake.settings, {}));
  fake.settings.failCreate = false;
  fake.settings.failWrites = true;
  EXPECT_FALSE(writeDisplaySettings(fake.settings, {}));
}

TEST(DisplaySettings, AnOptionReplacesOnlyTheSettingItNames) {
  const DisplaySettings stored{FrameRateChoice::Fps30, true, false, true};
  SettingsOverrides overrides;
  // With no option given, the stored settings pass through unchanged.
  EXPECT_EQ(applyOverrides(stored, overrides), stored);
  overrides.frameRate = FrameRateChoice::Fps15;
  overrides.showTime = true;
  // The frame rate and the time come from the options, the other two from the stored settings.
  EXPECT_EQ(applyOverrides(stored, overrides),
            (DisplaySettings{FrameRateChoice::Fps15, true, true, true}));
  // An option set to false is still an option: it must replace the stored true, so the code has to
  // ask whether a value is present and not whether it is true.
  overrides.moveText = false;
  overrides.primaryOnly = false;
  EXPECT_EQ(applyOverrides(stored, overrides),
            (DisplaySettings{FrameRateChoice::Fps15, false, true, false}));
}

TEST(ScrambledText, HoldsNoPlainTextAndGivesItBack) {
  // Being constexpr, the object is built during compilation, so the scrambling must work in
  // constant evaluation.
  constexpr ScrambledText scrambled("Software\\Orbelia");
  const std::string plain = "Software\\Orbelia";
  EXPECT_EQ(scrambled.text(), plain);
  const auto& bytes = scrambled.scrambled();
  // The length is given explicitly, because scrambled bytes may contain a zero that would cut a C
  // string short and hide what follows it.
  EXPECT_EQ(std::string(bytes.data(), plain.size()).find("Orbelia"), std::string::npos);
  EXPECT_FALSE(settingsKeyPath().empty());
}

}  // namespace
}  // namespace orbelia::form
