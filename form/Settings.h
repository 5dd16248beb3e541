// The four stored settings: their registry types, sizes, defaults and names.
#pragma once

#include "platform/Platform.h"

namespace orbelia::form {

struct StoredSettings {
  double focalLength = 50.0;  // camera focal length, millimetres of a 35 mm frame
  bool hookKeyboard = true;
  bool showHud = true;
  bool spareFlag = true;  // whether the constellation figures show
};

// Every setting that cannot be read (missing key or value, another type, a focal length
// that is not exactly 8 bytes) takes its default.
StoredSettings readStoredSettings(platform::SettingsStore& store);

// Writes all four, creating the key; false when the key cannot be opened or a write fails.
bool writeStoredSettings(platform::SettingsStore& store, const StoredSettings& settings);

// Writes what the properties dialog chose, the focal length and the spare flag (which says
// whether the constellation figures show), creating the key and leaving the other values
// alone; false when the key cannot be opened or a write fails.
bool writeDialogSettings(platform::SettingsStore& store, double focalLength,
                         bool showConstellations);

// The names as stored, unscrambled (for tests and tools that inspect the registry).
std::string settingsKeyPath();
std::string focalLengthValueName();
std::string hookKeyboardValueName();
std::string showHudValueName();
std::string spareFlagValueName();

}  // namespace orbelia::form
