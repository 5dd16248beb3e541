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

}  // namespace orbelia::form
