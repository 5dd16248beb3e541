// Reading and writing the stored settings with their registry encodings.
#include "form/Settings.h"

#include <bit>
#include <cstring>

#include "form/Scrambled.h"

namespace orbelia::form {
namespace {

// Loads and saves the saver's settings as values under one registry key, and merges in the options
// given for a single run. A reader opens the key without creating it, starts from the struct
// defaults and replaces each field whose value has the expected form, reporting the ones it
// rejects. Overrides are laid over the loaded copy for display, and keepOverriddenAsLoaded takes
// them out again before the main settings are saved. The writers try every value even after one
// fails.
constexpr ScrambledText kKeyPath("Software\\Orbelia\\Screensaver");
constexpr ScrambledText kFocalLength("FocalLength");
constexpr ScrambledText kHookKeyboard("HookKeyboard");
constexpr ScrambledText kShowHud("ShowHud");
constexpr ScrambledText kSpareFlag("SpareFlag");
constexpr ScrambledText kRealSky("RealSky");
constexpr ScrambledText kFrameRate("FrameRate");
constexpr ScrambledText kMoveText("MoveText");
constexpr ScrambledText kShowTime("ShowTime");
constexpr ScrambledText kShowOn("ShowOn");

// The frame-rate choices as stored: frames a second, 0 leaving it to the saver.
struct FrameRateRow {
  FrameRateChoice choice;
  std::uint32_t storedFps;
};
// Both directions of the conversion search this one table, so a new choice needs a single row
// here; the stored numbers must stay distinct, because choiceOfFps returns the first match.
constexpr FrameRateRow kFrameRates[] = {
    {FrameRateChoice::Automatic, 0},
    {FrameRateChoice::Fps60, 60},
    {FrameRateChoice::Fps30, 30},
    {FrameRateChoice::Fps15, 15},
};
// "Show on" as stored: every monitor, or the primary one only.
constexpr std::uint32_t kShowOnEvery = 0, kShowOnPrimary = 1;

// The focal length is copied byte for byte between a double and the registry value, so 50.0 is
// stored as 00 00 00 00 00 00 49 40; another byte order would misread existing values.
static_assert(std::endian::native == std::endian::little, "stored values are little-endian");

const char* typeName(platform::ValueType type) {
  switch (type) {
    case platform::ValueType::none:
      return "untyped data";
    case platform::ValueType::string:
      return "text";
    case platform::ValueType::binary:
      return "binary data";
    case platform::ValueType::dword:
      return "a dword";
    case platform::ValueType::other:
      break;
  }
  return "data of another type";
}

// Builds one line from the pieces, for example "ignored the stored ShowHud: text (2 bytes) where a
// 4-byte dword belongs; using 1". It only words the message; the caller must itself return the
// fallback that the line names.
void reportIgnored(const SettingsReport& report, const std::string& name,
                   const platform::StoredValue& value, const char* wanted, const char* used) {
  if (!report) return;
  const std::size_t size = value.data.size();
  report("ignored the stored " + name + ": " + typeName(value.type) + " (" + std::to_string(size) +
         (size == 1 ? " byte" : " bytes") + ") where " + wanted + " belongs; using " + used);
}

// Takes any nonzero dword as true, so a stored 2 reads as true and is written back as 1 at the
// next save. A missing value gives the fallback silently, a value of another kind gives it with a
// report.
bool readFlag(const platform::SettingsKey& key, const std::string& name, bool fallback,
              const SettingsReport& report) {
  const auto value = key.read(name);
  if (!value) return fallback;
  const std::optional<std::uint32_t> flag = platform::dwordOf(*value);
  if (!flag) {
    reportIgnored(report, name, *value, "a 4-byte dword", fallback ? "1" : "0");
    return fallback;
  }
  return *flag != 0;
}

double readFocalLength(const platform::SettingsKey& key, double fallback,
                       const SettingsReport& report) {
  const std::string name = kFocalLength.text();
  const auto value = key.read(name);
  if (!value) return fallback;
  // The size is checked before the copy below, which reads 8 bytes whatever the vector holds.
  if (value->type != platform::ValueType::binary || value->data.size() != 8) {
    reportIgnored(report, name, *value, "an 8-byte binary double", "50");
    return fallback;
  }
  double focal = 0;
  std::memcpy(&focal, value->data.data(), 8);
  return focal;
}

// A DWORD that must be one of a few numbers; the default (reported) for anything else.
std::uint32_t readChoice(const platform::SettingsKey& key, const std::string& name,
                         std::uint32_t fallback, bool (*known)(std::uint32_t),
                         const SettingsReport& report) {
  const auto value = key.read(name);
  if (!value) return fallback;
  const std::optional<std::uint32_t> number = platform::dwordOf(*value);
  if (!number) {
    reportIgnored(report, name, *value, "a 4-byte dword", std::to_string(fallback).c_str());
    return fallback;
  }
  // A well-formed dword can still name no choice: a stored FrameRate of 25 is reported and gives
  // 0, which choiceOfFps turns into Automatic.
  if (!known(*number)) {
    if (report) {
      report("ignored the stored " + name + ": " + std::to_string(*number) +
             " is no choice it offers; using " + std::to_string(fallback));
    }
    return fallback;
  }
  return *number;
}

bool isStoredFrameRate(std::uint32_t fps) {
  for (const FrameRateRow& row : kFrameRates) {
    if (row.storedFps == fps) return true;
  }
  return false;
}

bool isStoredShowOn(std::uint32_t showOn) {
  return showOn == kShowOnEvery || showOn == kShowOnPrimary;
}

std::uint32_t storedFps(FrameRateChoice choice) {
  for (const FrameRateRow& row : kFrameRates) {
    if (row.choice == choice) return row.storedFps;
  }
  return 0;
}

FrameRateChoice choiceOfFps(std::uint32_t fps) {
  for (const FrameRateRow& row : kFrameRates) {
    if (row.storedFps == fps) return row.choice;
  }
  return FrameRateChoice::Automatic;
}

}  // namespace

std::string settingsKeyPath() { return kKeyPath.text(); }
std::string focalLengthValueName() { return kFocalLength.text(); }
std::string hookKeyboardValueName() { return kHookKeyboard.text(); }
std::string showHudValueName() { return kShowHud.text(); }
std::string spareFlagValueName() { return kSpareFlag.text(); }
std::string realSkyValueName() { return kRealSky.text(); }
std::string frameRateValueName() { return kFrameRate.text(); }
std::string moveTextValueName() { return kMoveText.text(); }
std::string showTimeValueName() { return kShowTime.text(); }
std::string showOnValueName() { return kShowOn.text(); }

// Each field's default doubles as the fallback handed to its reader, so changing a default in the
// struct changes what a missing or rejected value yields.
StoredSettings readStoredSettings(platform::SettingsStore& store, const SettingsReport& report) {
  StoredSettings settings;
  const auto key = store.openExisting(kKeyPath.text());
  if (!key) return settings;
  settings.hookKeyboard = readFlag(*key, kHookKeyboard.text(), settings.hookKeyboard, report);
  settings.showHud = readFlag(*key, kShowHud.text(), settings.showHud, report);
  settings.spareFlag = readFlag(*key, kSpareFlag.text(), settings.spareFlag, report);
  settings.focalLength = readFocalLength(*key, settings.focalLength, report);
  settings.realSky = readFlag(*key, kRealSky.text(), settings.realSky, report);
  return settings;
}

// Replaces a field only where its option is set; hookKeyboard has no option and passes through
// unchanged.
StoredSettings applyOverrides(StoredSettings stored, const SettingsOverrides& overrides) {
  stored.focalLength = overrides.focalLength.value_or(stored.focalLength);
  stored.showHud = overrides.showHud.value_or(stored.showHud);
  stored.spareFlag = overrides.showConstellations.value_or(stored.spareFlag);
  stored.realSky = overrides.realSky.value_or(stored.realSky);
  return stored;
}

// Must get the same overrides that applyOverrides got, and the settings as they were before it.
// With showHud stored as true and overridden to false, the run holds false, but loaded puts true
// back and true is saved. A change made during the run to an overridden field is therefore
// dropped, while other fields keep theirs.
StoredSettings keepOverriddenAsLoaded(StoredSettings current, const StoredSettings& loaded,
                                      const SettingsOverrides& overrides) {
  if (overrides.focalLength) current.focalLength = loaded.focalLength;
  if (overrides.showHud) current.showHud = loaded.showHud;
  if (overrides.showConstellations) current.spareFlag = loaded.spareFlag;
  if (overrides.realSky) current.realSky = loaded.realSky;
  return current;
}

DisplaySettings readDisplaySettings(platform::SettingsStore& store, const SettingsReport& report) {
  DisplaySettings settings;
  const auto key = store.openExisting(kKeyPath.text());
  if (!key) return settings;
  settings.frameRate = choiceOfFps(readChoice(
      *key, kFrameRate.text(), storedFps(settings.frameRate), isStoredFrameRate, report));
  settings.moveText = readFlag(*key, kMoveText.text(), settings.moveText, report);
  settings.showTime = readFlag(*key, kShowTime.text(), settings.showTime, report);
  settings.primaryOnly =
      readChoice(*key, kShowOn.text(), kShowOnEvery, isStoredShowOn, report) == kShowOnPrimary;
  return settings;
}

DisplaySettings applyOverrides(DisplaySettings stored, const SettingsOverrides& overrides) {
  stored.frameRate = overrides.frameRate.value_or(stored.frameRate);
  stored.moveText = overrides.moveText.value_or(stored.moveText);
  stored.showTime = overrides.showTime.value_or(stored.showTime);
  stored.primaryOnly = overrides.primaryOnly.value_or(stored.primaryOnly);
  return stored;
}

bool writeDisplaySettings(platform::SettingsStore& store, const DisplaySettings& settings) {
  const auto key = store.openOrCreate(kKeyPath.text());
  if (!key) return false;
  bool written = key->writeDword(kFrameRate.text(), storedFps(settings.frameRate));
  // The write stands left of && so that it runs even when an earlier one failed; swapped, the
  // first failure would skip the rest. A false result can therefore leave some values new and
  // others old.
  written = key->writeDword(kMoveText.text(), settings.moveText ? 1 : 0) && written;
  written = key->writeDword(kShowTime.text(), settings.showTime ? 1 : 0) && written;
  written = key->writeDword(kShowOn.text(), settings.primaryOnly ? kShowOnPrimary : kShowOnEvery) &&
            written;
  return written;
}

// Writes all five values, including those the run did not change, so an overridden field must
// already have been put back by keepOverriddenAsLoaded.
bool writeStoredSettings(platform::SettingsStore& store, const StoredSettings& settings) {
  const auto key = store.openOrCreate(kKeyPath.text());
  if (!key) return false;
  std::vector<std::uint8_t> focal(8);
  std::memcpy(focal.data(), &settings.focalLength, 8);
  bool written = key->writeBinary(kFocalLength.text(), focal);
  written = key->writeDword(kHookKeyboard.text(), settings.hookKeyboard ? 1 : 0) && written;
  written = key->writeDword(kShowHud.text(), settings.showHud ? 1 : 0) && written;
  written = key->writeDword(kSpareFlag.text(), settings.spareFlag ? 1 : 0) && written;
  written = key->writeDword(kRealSky.text(), settings.realSky ? 1 : 0) && written;
  return written;
}

// Takes just the three values it writes, so a caller needs no loaded settings and cannot overwrite
// hookKeyboard or showHud with stale ones.
bool writeDialogSettings(platform::SettingsStore& store, double focalLength,
                         bool showConstellations, bool realSky) {
  const auto key = store.openOrCreate(kKeyPath.text());
  if (!key) return false;
  std::vector<std::uint8_t> focal(8);
  std::memcpy(focal.data(), &focalLength, 8);
  bool written = key->writeBinary(kFocalLength.text(), focal);
  written = key->writeDword(kSpareFlag.text(), showConstellations ? 1 : 0) && written;
  written = key->writeDword(kRealSky.text(), realSky ? 1 : 0) && written;
  return written;
}

}  // namespace orbelia::form
