// A display of the test process's own: Xvfb started with -displayfd (so two never race for a
// number) and a window manager on it. Tests that run side by side (ctest -j) then never see each
// other's windows, keys or pointer.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace orbelia::e2e {

class PrivateDisplay {
 public:
  // Starts Xvfb with one screen of `geometry` (WxHxD) and openbox on it, and points DISPLAY at
  // it for this process and the programs it starts. Null with `error` set when it cannot.
  static std::unique_ptr<PrivateDisplay> start(const std::string& geometry, std::string& error);
  // Ends the window manager, then the server.
  ~PrivateDisplay();
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  const std::string& name() const { return name_; }

 private:
  PrivateDisplay() = default;

  pid_t server_ = -1;
  pid_t windowManager_ = -1;
  std::string name_;
};

}  // namespace orbelia::e2e
