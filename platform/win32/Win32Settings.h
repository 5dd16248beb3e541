// The settings store over the registry under HKEY_CURRENT_USER, with RAII key handles.
#pragma once

#include "platform/Platform.h"

#include <windows.h>

#include <utility>

namespace orbelia::platform::win32 {

// Ties each open registry key to one C++ object. RegistryKey can be moved but not copied, so two
// objects never come to hold one handle by copying. Win32SettingsKey takes such a holder by value
// and moves it into itself, which keeps the handle with the key object that reads and writes
// through it.
class RegistryKey {
 public:
  RegistryKey() = default;
  explicit RegistryKey(HKEY key) : key_(key) {}
  ~RegistryKey();
  RegistryKey(RegistryKey&& other) noexcept;
  RegistryKey& operator=(RegistryKey&& other) noexcept;
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  HKEY get() const { return key_; }
  explicit operator bool() const { return key_ != nullptr; }

 private:
  // Null stands for no key; operator bool tests for just that, so check it before using get().
  HKEY key_ = nullptr;
};

class Win32SettingsKey final : public SettingsKey {
 public:
  explicit Win32SettingsKey(RegistryKey key) : key_(std::move(key)) {}
  std::optional<StoredValue> read(const std::string& name) const override;
  bool writeBinary(const std::string& name, const std::vector<std::uint8_t>& data) override;
  bool writeDword(const std::string& name, std::uint32_t value) override;

 private:
  RegistryKey key_;
};

class Win32SettingsStore final : public SettingsStore {
 public:
  std::unique_ptr<SettingsKey> openExisting(const std::string& path) override;
  std::unique_ptr<SettingsKey> openOrCreate(const std::string& path) override;
};

}  // namespace orbelia::platform::win32
