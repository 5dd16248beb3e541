// What powers a Linux machine, from the kernel's power supply class in sysfs.
#pragma once

#include <string>

#include "platform/Power.h"

namespace orbelia::platform::x11 {

// Where the kernel lists the power supplies; the environment variable below points elsewhere
// (a folder a test made).
inline constexpr const char* kPowerSupplyRoot = "/sys/class/power_supply";
inline constexpr const char* kPowerSupplyRootVariable = "ORBELIA_POWER_SUPPLY_ROOT";

// Battery when no mains supply is online and a system battery is discharging; mains otherwise,
// also where the folder is missing or unreadable (a desktop, a container).
PowerFacts readPowerSupplies(const std::string& root);

}  // namespace orbelia::platform::x11
