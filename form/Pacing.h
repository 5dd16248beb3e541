// How often the saver draws: the user's choice, or where it is left to the saver, fewer frames
// where each one costs battery or processor time.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/Power.h"

namespace orbelia::form {

// The user's frame-rate setting; Automatic lets the machine's state decide.
enum class FrameRateChoice { Automatic, Fps60, Fps30, Fps15 };

struct FramePacing {
  // Microseconds from the start of one frame to the next; 0 draws as often as the loop runs.
  std::uint32_t frameIntervalUs = 0;
  friend bool operator==(const FramePacing&, const FramePacing&) = default;
};

// The frame interval for a choice on this machine. A delay given for the run (the Linux
// -delay option, in microseconds) wins over everything.
FramePacing choosePacing(FrameRateChoice choice, const platform::PowerFacts& power,
                         bool softwareRenderer, bool remoteSession,
                         std::optional<std::uint32_t> delayOverrideUs);

// The longest cadencer step for a frame interval: the usual 0.05 s, or enough for one slow
// frame, so that frames paced at 15 a second lose no real time to the cap.
double maxStepSecondsFor(std::uint32_t frameIntervalUs);

// Real time cut into whole tour steps of 1/60 s, so that the tour moves alike at any frame
// rate: a frame may hold several steps or none, and what is left over waits for the next.
class FixedSteps {
 public:
  static constexpr double kStepS = 1.0 / 60.0;
  // The whole steps that `elapsedS` and the time carried from before hold.
  int advance(double elapsedS);
  double carriedS() const { return carriedS_; }

 private:
  double carriedS_ = 0;
};

}  // namespace orbelia::form
