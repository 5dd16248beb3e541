// A library loaded at run time and freed with its owner: the one loader for the functions that
// only some Windows versions have (per-monitor DPI, themed dialogs) and for the password DLLs;
// and user32, loaded once for the whole process.
#pragma once

#include <windows.h>

#include <utility>

namespace orbelia::platform::win32 {

class SystemLibrary {
 public:
  SystemLibrary() = default;
  // LoadLibraryA: a bare name is searched where Windows searches, a path is taken as it is.
  explicit SystemLibrary(const char* nameOrPath) : module_(LoadLibraryA(nameOrPath)) {}
  ~SystemLibrary() {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  SystemLibrary(SystemLibrary&& other) noexcept : module_(std::exchange(other.module_, nullptr)) {}
  SystemLibrary& operator=(SystemLibrary&& other) noexcept {
    std::swap(module_, other.module_);
    return *this;
  }
  SystemLibrary(const SystemLibrary&) = delete;
  SystemLibrary& operator=(const SystemLibrary&) = delete;

  bool loaded() const { return module_ != nullptr; }
  // The entry's address; null when the library or the entry is missing.
  void* entry(const char* name) const {
    return module_ != nullptr ? reinterpret_cast<void*>(GetProcAddress(module_, name)) : nullptr;
  }
  // The entry as a function pointer of type Function; null when missing.
  template <typename Function>
  Function function(const char* name) const {
    return reinterpret_cast<Function>(entry(name));
  }

 private:
  HMODULE module_ = nullptr;
};

// user32, loaded once: the entries that only newer Windows versions have (per-monitor DPI, the
// dialogs' DPI behaviour, the display's power notifications) are looked up in it.
inline const SystemLibrary& user32() {
  static const SystemLibrary library("user32.dll");
  return library;
}

}  // namespace orbelia::platform::win32
