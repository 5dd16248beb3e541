// Reading and writing the stored settings with their registry encodings.
#include "form/Settings.h"

#include <bit>
#include <cstring>

#include "form/Scrambled.h"

namespace orbelia::form {
namespace {

constexpr ScrambledText kKeyPath("Software\\Orbelia\\Screensaver");
constexpr ScrambledText kFocalLength("FocalLength");
constexpr ScrambledText kHookKeyboard("HookKeyboard");
constexpr ScrambledText kShowHud("ShowHud");
constexpr ScrambledText kSpareFlag("SpareFlag");

static_assert(std::endian::native == std::endian::little, "stored values are little-endian");

bool readFlag(const platform::SettingsKey& key, const std::string& name, bool fallback) {
  const auto value = key.read(name);
  const std::optional<std::uint32_t> flag = value ? platform::dwordOf(*value) : std::nullopt;
  return flag ? *flag != 0 : fallback;
}

double readFocalLength(const platform::SettingsKey& key, double fallback) {
  const auto value = key.read(kFocalLength.text());
  if (!value || value->type != platform::ValueType::binary || value->data.size() != 8) {
    return fallback;
  }
  double focal = 0;
  std::memcpy(&focal, value->data.data(), 8);
  return focal;
}

}  // namespace

std::string settingsKeyPath() { return kKeyPath.text(); }
std::string focalLengthValueName() { return kFocalLength.text(); }
std::string hookKeyboardValueName() { return kHookKeyboard.text(); }
std::string showHudValueName() { return kShowHud.text(); }
std::string spareFlagValueName() { return kSpareFlag.text(); }

StoredSettings readStoredSettings(platform::SettingsStore& store) {
  StoredSettings settings;
  const auto key = store.openExisting(kKeyPath.text());
  if (!key) return settings;
  settings.hookKeyboard = readFlag(*key, kHookKeyboard.text(), settings.hookKeyboard);
  settings.showHud = readFlag(*key, kShowHud.text(), settings.showHud);
  settings.spareFlag = readFlag(*key, kSpareFlag.text(), settings.spareFlag);
  settings.focalLength = readFocalLength(*key, settings.focalLength);
  return settings;
}

bool writeStoredSettings(platform::SettingsStore& store, const StoredSettings& settings) {
  const auto key = store.openOrCreate(kKeyPath.text());
  if (!key) return false;
  std::vector<std::uint8_t> focal(8);
  std::memcpy(focal.data(), &settings.focalLength, 8);
  bool written = key->writeBinary(kFocalLength.text(), focal);
  written = key->writeDword(kHookKeyboard.text(), settings.hookKeyboard ? 1 : 0) && written;
  written = key->writeDword(kShowHud.text(), settings.showHud ? 1 : 0) && written;
  written = key->writeDword(kSpareFlag.text(), settings.spareFlag ? 1 : 0) && written;
  return written;
}

bool writeDialogSettings(platform::SettingsStore& store, double focalLength,
                         bool showConstellations) {
  const auto key = store.openOrCreate(kKeyPath.text());
  if (!key) return false;
  std::vector<std::uint8_t> focal(8);
  std::memcpy(focal.data(), &focalLength, 8);
  bool written = key->writeBinary(kFocalLength.text(), focal);
  written = key->writeDword(kSpareFlag.text(), showConstellations ? 1 : 0) && written;
  return written;
}

}  // namespace orbelia::form
