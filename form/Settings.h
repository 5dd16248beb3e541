// The stored settings: their registry types, sizes, defaults and names.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "form/Pacing.h"
#include "platform/Platform.h"

namespace orbelia::form {

struct StoredSettings {
  double focalLength = 50.0;  // camera focal length, millimetres of a 35 mm frame
  bool hookKeyboard = true;
  bool showHud = true;
  bool spareFlag = true;  // whether the constellation figures show
  // The sky as it is at the clock's moment; off keeps the model's own clock and circles.
  bool realSky = false;
};

// The Display page's settings, stored beside the four under the same key.
struct DisplaySettings {
  FrameRateChoice frameRate = FrameRateChoice::Automatic;
  bool moveText = false;     // the texts drift slowly so that no pixel keeps the same letters
  bool showTime = false;     // the local time as a line of the HUD
  bool primaryOnly = false;  // draw on the primary monitor only, the others black
  friend bool operator==(const DisplaySettings&, const DisplaySettings&) = default;
};

// Settings the program entry's options set for one run: shown during the run, never stored.
// An empty field leaves the stored setting in force.
struct SettingsOverrides {
  std::optional<double> focalLength;  // millimetres, as the stored focal length
  std::optional<bool> showHud;
  std::optional<bool> showConstellations;  // stored as the spare flag
  std::optional<bool> realSky{};
  std::optional<FrameRateChoice> frameRate = {};
  std::optional<bool> moveText = {};
  std::optional<bool> showTime = {};
  std::optional<bool> primaryOnly = {};
};

// What a run shows: the stored settings with the overridden ones replaced.
StoredSettings applyOverrides(StoredSettings stored, const SettingsOverrides& overrides);
// What a run writes back: its current settings, except that each overridden one goes back
// as it was loaded, so that an option given for one run never changes the stored settings.
StoredSettings keepOverriddenAsLoaded(StoredSettings current, const StoredSettings& loaded,
                                      const SettingsOverrides& overrides);

// What a run shows of the Display page's settings: the stored ones with the overridden replaced.
DisplaySettings applyOverrides(DisplaySettings stored, const SettingsOverrides& overrides);

// Receives one line for each stored value that is ignored.
using SettingsReport = std::function<void(const std::string& text)>;

// Every setting that cannot be read (missing key or value, another type, a focal length
// that is not exactly 8 bytes) takes its default. A value that is there but cannot be read
// is reported; a missing one is not, as on a first run every value is missing.
StoredSettings readStoredSettings(platform::SettingsStore& store,
                                  const SettingsReport& report = {});

// Writes them all, creating the key; false when the key cannot be opened or a write fails.
bool writeStoredSettings(platform::SettingsStore& store, const StoredSettings& settings);

// Writes what the properties dialog chose, the focal length, the spare flag (which says
// whether the constellation figures show) and the real-sky flag, creating the key and leaving the
// other values alone; false when the key cannot be opened or a write fails.
bool writeDialogSettings(platform::SettingsStore& store, double focalLength,
                         bool showConstellations, bool realSky);

// The Display page's settings, read as the four are: missing means the default, and a value
// that is there but cannot be read (another type or size, a number that names no choice) is
// reported and takes the default.
DisplaySettings readDisplaySettings(platform::SettingsStore& store,
                                    const SettingsReport& report = {});

// Writes the Display page's settings, creating the key and leaving the other values alone;
// false when the key cannot be opened or a write fails.
bool writeDisplaySettings(platform::SettingsStore& store, const DisplaySettings& settings);

// The names as stored, unscrambled (for tests and tools that inspect the registry).
std::string settingsKeyPath();
std::string focalLengthValueName();
std::string hookKeyboardValueName();
std::string showHudValueName();
std::string spareFlagValueName();
std::string realSkyValueName();
std::string frameRateValueName();
std::string moveTextValueName();
std::string showTimeValueName();
std::string showOnValueName();

}  // namespace orbelia::form
