// What the machine runs on and whether anyone can see the display: plain facts the backends
// gather from their systems' notifications, and the form reads to spare the machine.
#pragma once

#include <cstdint>

namespace orbelia::platform {

enum class PowerSource : std::uint8_t {
  mains,         // or the system cannot tell: treated as plenty of power
  battery,       // discharging
  batterySaver,  // the user asked the system to spare the battery
};

struct PowerFacts {
  PowerSource source = PowerSource::mains;
  friend bool operator==(const PowerFacts&, const PowerFacts&) = default;
};

}  // namespace orbelia::platform
