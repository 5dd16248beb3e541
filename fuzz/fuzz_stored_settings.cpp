// Decoding of the stored settings from registry-style values of any type and size: each
// setting reads as its value where the type and size are right and as its default otherwise,
// and what is read is written back in the right types and reads back bit for bit.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "form/Settings.h"
#include "fuzz/FuzzCheck.h"
#include "tests/unit/FakePlatform.h"

namespace {

using namespace orbelia;
using fuzz::check;
using platform::StoredValue;
using platform::ValueType;

constexpr ValueType kTypes[] = {ValueType::none, ValueType::string, ValueType::binary,
                                ValueType::dword, ValueType::other};

bool sameSettings(const form::StoredSettings& a, const form::StoredSettings& b) {
  // Bit for bit: a stored NaN must come back as the same NaN.
  return std::memcmp(&a.focalLength, &b.focalLength, sizeof(double)) == 0 &&
         a.hookKeyboard == b.hookKeyboard && a.showHud == b.showHud && a.spareFlag == b.spareFlag;
}

bool flagAsStored(const std::optional<StoredValue>& value, bool fallback) {
  if (!value || value->type != ValueType::dword || value->data.size() != 4) return fallback;
  return value->data[0] | value->data[1] | value->data[2] | value->data[3];
}

double focalLengthAsStored(const std::optional<StoredValue>& value) {
  if (!value || value->type != ValueType::binary || value->data.size() != 8) return 50.0;
  double focal = 0;
  std::memcpy(&focal, value->data.data(), 8);
  return focal;
}

std::optional<StoredValue> storedValue(const testing::FakeSettingsStore& store,
                                       const std::string& name) {
  const auto key = store.keys.find(form::settingsKeyPath());
  if (key == store.keys.end()) return std::nullopt;
  const auto value = key->second.find(name);
  if (value == key->second.end()) return std::nullopt;
  return value->second;
}

void checkWrittenAsRegistryTypes(const testing::FakeSettingsStore& store) {
  const auto focal = storedValue(store, form::focalLengthValueName());
  check(focal && focal->type == ValueType::binary && focal->data.size() == 8,
        "the focal length was not written as 8 bytes of binary");
  for (const std::string& name :
       {form::hookKeyboardValueName(), form::showHudValueName(), form::spareFlagValueName()}) {
    const auto flag = storedValue(store, name);
    const auto number = flag ? platform::dwordOf(*flag) : std::nullopt;
    check(number && *number <= 1, "a flag was not written as a DWORD of 0 or 1");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  testing::EventLog log;
  testing::FakeSettingsStore store(log);
  const bool keyExists = provider.ConsumeBool();
  const std::string names[] = {form::focalLengthValueName(), form::hookKeyboardValueName(),
                               form::showHudValueName(), form::spareFlagValueName()};
  if (keyExists) {
    auto& values = store.keys[form::settingsKeyPath()];
    for (const std::string& name : names) {
      const ValueType type = provider.PickValueInArray(kTypes);
      if (type == ValueType::none && provider.ConsumeBool()) continue;  // the value is missing
      const std::string bytes = provider.ConsumeRandomLengthString(16);
      values[name] = {type, {bytes.begin(), bytes.end()}};
    }
    // The Display page's values beside them, of any type and size too.
    for (const std::string& name : {form::frameRateValueName(), form::moveTextValueName(),
                                    form::showTimeValueName(), form::showOnValueName()}) {
      const ValueType type = provider.PickValueInArray(kTypes);
      if (type == ValueType::none && provider.ConsumeBool()) continue;
      const std::string bytes = provider.ConsumeRandomLengthString(8);
      values[name] = {type, {bytes.begin(), bytes.end()}};
    }
  }

  const form::StoredSettings read = form::readStoredSettings(store);
  const form::StoredSettings defaults;
  const double focal = focalLengthAsStored(storedValue(store, names[0]));
  check(std::memcmp(&read.focalLength, &focal, sizeof(double)) == 0,
        "the focal length read is not the stored double or the default");
  check(read.hookKeyboard == flagAsStored(storedValue(store, names[1]), defaults.hookKeyboard) &&
            read.showHud == flagAsStored(storedValue(store, names[2]), defaults.showHud) &&
            read.spareFlag == flagAsStored(storedValue(store, names[3]), defaults.spareFlag),
        "a flag read is not the stored DWORD's truth or the default");

  // Written over whatever was there, and into a store that has nothing yet.
  testing::FakeSettingsStore fresh(log);
  for (testing::FakeSettingsStore* target : {&store, &fresh}) {
    check(form::writeStoredSettings(*target, read), "writing the settings failed");
    checkWrittenAsRegistryTypes(*target);
    check(sameSettings(form::readStoredSettings(*target), read),
          "settings written read back different");
  }
  // The Display page's values read as something they can be written as and read back.
  const form::DisplaySettings display = form::readDisplaySettings(store);
  for (testing::FakeSettingsStore* target : {&store, &fresh}) {
    check(form::writeDisplaySettings(*target, display), "writing the display settings failed");
    check(form::readDisplaySettings(*target) == display,
          "display settings written read back different");
  }
  // A store that refuses: the write says so.
  testing::FakeSettingsStore refusing(log);
  refusing.failCreate = provider.ConsumeBool();
  refusing.failWrites = !refusing.failCreate;
  check(!form::writeStoredSettings(refusing, read), "a refused write reported success");
  return 0;
}
