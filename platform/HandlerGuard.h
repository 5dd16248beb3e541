// The one policy for exceptions at the boundaries the system owns (window procedures, timer
// callbacks, the loop's idle call): a program handler's exception stops here, is reported,
// and the loop carries on; nothing unwinds through the system's frames.
#pragma once

#include <chrono>
#include <exception>

namespace orbelia::platform {

// Reports a handler that failed: on stderr, and on Windows also to the debugger through
// OutputDebugString. Each backend defines it.
void reportHandlerFailure(const char* what, const char* detail) noexcept;

// A frame that failed is tried again after this pause, however many messages come meanwhile:
// not at once or at the next pointer move, which would report it at the frame rate, and not
// only at the next message, which a preview (it has no timers) might never get.
inline constexpr int kFailedFrameRetryMs = 1000;

// Holds the loop's frames back for the pause after one that failed.
class FailedFramePause {
 public:
  // Milliseconds until the next frame may run; 0 when it may run now.
  int remainingMs() const {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(retryAt_ - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
  }
  // Called after each frame with whether it completed.
  void frameEnded(bool completed) {
    retryAt_ = completed ? Clock::time_point{}
                         : Clock::now() + std::chrono::milliseconds(kFailedFrameRetryMs);
  }

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point retryAt_{};
};

// Runs `handler` and answers whether it completed; `what` names it in the report.
template <class Handler>
bool callGuarded(const char* what, Handler&& handler) noexcept {
  try {
    handler();
    return true;
  } catch (const std::exception& error) {
    reportHandlerFailure(what, error.what());
  } catch (...) {
    reportHandlerFailure(what, "an exception of unknown type");
  }
  return false;
}

}  // namespace orbelia::platform
