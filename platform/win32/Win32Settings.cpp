// Registry access: typed reads, REG_BINARY and REG_DWORD writes.
#include "platform/win32/Win32Settings.h"

#include <utility>

namespace orbelia::platform::win32 {
namespace {

// Stores settings as registry values under HKEY_CURRENT_USER. Win32SettingsStore opens or creates
// a key and wraps its handle in a Win32SettingsKey, whose RegistryKey closes it at the end. Reads
// give raw bytes plus a type mapped here; failures come back as nullopt, false or a null pointer.
ValueType toValueType(DWORD registryType) {
  switch (registryType) {
    case REG_NONE:
      return ValueType::none;
    case REG_SZ:
      return ValueType::string;
    case REG_BINARY:
      return ValueType::binary;
    case REG_DWORD:
      return ValueType::dword;
    default:
      return ValueType::other;
  }
}

std::unique_ptr<SettingsKey> wrap(HKEY key) {
  return std::make_unique<Win32SettingsKey>(RegistryKey(key));
}

}  // namespace

RegistryKey::~RegistryKey() {
  if (key_ != nullptr) RegCloseKey(key_);
}

// The source is left null, so the handle is closed only once.
RegistryKey::RegistryKey(RegistryKey&& other) noexcept : key_(std::exchange(other.key_, nullptr)) {}

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept {
  // Without this test a self-move would close the key and then keep the dead handle.
  if (this != &other) {
    if (key_ != nullptr) RegCloseKey(key_);
    key_ = std::exchange(other.key_, nullptr);
  }
  return *this;
}

std::optional<StoredValue> Win32SettingsKey::read(const std::string& name) const {
  DWORD type = REG_NONE;
  DWORD sizeBytes = 0;
  // With no buffer this call only asks for type and size. A missing value ends here; an empty one
  // goes on and returns no bytes.
  if (RegQueryValueExA(key_.get(), name.c_str(), nullptr, &type, nullptr, &sizeBytes) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  StoredValue value;
  value.data.resize(sizeBytes);
  // A value that grew since the size was asked for no longer fits, and the read fails.
  if (sizeBytes > 0 && RegQueryValueExA(key_.get(), name.c_str(), nullptr, &type, value.data.data(),
                                        &sizeBytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // The second call set sizeBytes to what it copied: a value cut from 8 to 4 bytes in between
  // yields 4.
  value.data.resize(sizeBytes);
  value.type = toValueType(type);
  return value;
}

bool Win32SettingsKey::writeBinary(const std::string& name, const std::vector<std::uint8_t>& data) {
  return RegSetValueExA(key_.get(), name.c_str(), 0, REG_BINARY, data.data(),
                        static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
}

bool Win32SettingsKey::writeDword(const std::string& name, std::uint32_t value) {
  const DWORD dword = value;
  return RegSetValueExA(key_.get(), name.c_str(), 0, REG_DWORD,
                        reinterpret_cast<const BYTE*>(&dword), sizeof(dword)) == ERROR_SUCCESS;
}

std::unique_ptr<SettingsKey> Win32SettingsStore::openExisting(const std::string& path) {
  HKEY key = nullptr;
  // Read and write where allowed, read-only otherwise (a policy-protected key).
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ | KEY_WRITE, &key) ==
          ERROR_SUCCESS ||
      RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
    return wrap(key);
  }
  return nullptr;
}

std::unique_ptr<SettingsKey> Win32SettingsStore::openOrCreate(const std::string& path) {
  HKEY key = nullptr;
  // Opens the key if it exists, keeping its values, and creates missing parents too. Unlike
  // openExisting it has no read-only fallback.
  if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_READ | KEY_WRITE, nullptr, &key, nullptr) == ERROR_SUCCESS) {
    return wrap(key);
  }
  return nullptr;
}

}  // namespace orbelia::platform::win32
