// Reading /sys/class/power_supply: each supply is a folder with small text files.
#include "platform/x11/PowerSupply.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace orbelia::platform::x11 {
namespace {

// The first line of an attribute file; empty when it cannot be read.
std::string attribute(const std::filesystem::path& supply, const char* name) {
  std::ifstream file(supply / name);
  std::string line;
  std::getline(file, line);
  return line;
}

}  // namespace

PowerFacts readPowerSupplies(const std::string& root) {
  bool mainsOnline = false;
  bool discharging = false;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(root, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::filesystem::path& supply = entry->path();
    const std::string type = attribute(supply, "type");
    if (type == "Mains") {
      mainsOnline = mainsOnline || attribute(supply, "online") == "1";
    } else if (type == "Battery") {
      // A wireless mouse's or a phone's battery says nothing of what powers this machine.
      if (attribute(supply, "scope") == "Device") continue;
      discharging = discharging || attribute(supply, "status") == "Discharging";
    }
  }
  PowerFacts facts;
  if (!mainsOnline && discharging) facts.source = PowerSource::battery;
  return facts;
}

}  // namespace orbelia::platform::x11
