// Internal to the X11 backend: an X extension's library opened at run time, so that the
// program needs no more than Xlib to start and gets on without an extension it cannot find.
#pragma once

#include <dlfcn.h>

namespace orbelia::platform::x11 {

// It stays mapped after dlclose (RTLD_NODELETE): an X extension library hooks itself into the
// display, and XCloseDisplay calls it at the end.
class SharedLibrary {
 public:
  explicit SharedLibrary(const char* name)
      : handle_(dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {}
  ~SharedLibrary() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  template <typename Function>
  Function find(const char* name) const {
    return handle_ == nullptr ? nullptr : reinterpret_cast<Function>(dlsym(handle_, name));
  }

 private:
  void* handle_;
};

}  // namespace orbelia::platform::x11
