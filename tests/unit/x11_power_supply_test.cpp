// What powers a Linux machine, read from a power-supply folder laid out as sysfs lays it out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/x11/PowerSupply.h"

namespace orbelia::platform::x11 {
namespace {

namespace fs = std::filesystem;

// A folder of supplies, each a folder of attribute files; removed with its contents.
class SupplyFolder {
 public:
  // Creates the folder at once, so a SupplyFolder with nothing added stands for a machine without
  // supplies.
  SupplyFolder() {
    // mkdtemp overwrites the X characters in place, so the pattern must be a mutable string and
    // holds the real name afterwards.
    std::string pattern = (fs::temp_directory_path() / "orbelia-power-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
    root_ = pattern;
  }
  ~SupplyFolder() {
    std::error_code ignored;
    // The overload taking an error code reports failure through it, where the other would throw
    // out of a destructor.
    fs::remove_all(root_, ignored);
  }
  // The supply's folder is made even when the attribute map is empty, which is how the case of a
  // supply without attributes gets a bare folder.
  void add(const std::string& name, const std::map<std::string, std::string>& attributes) {
    fs::create_directories(root_ / name);
    // The kernel ends each value with a newline.
    for (const auto& [file, value] : attributes)
      std::ofstream(root_ / name / file) << value << '\n';
  }
  std::string path() const { return root_.string(); }

 private:
  fs::path root_;
};

using Attributes = std::map<std::string, std::string>;
const Attributes kMainsOn = {{"type", "Mains"}, {"online", "1"}};
const Attributes kMainsOff = {{"type", "Mains"}, {"online", "0"}};
const Attributes kDischarging = {{"type", "Battery"}, {"status", "Discharging"}};
const Attributes kCharging = {{"type", "Battery"}, {"status", "Charging"}};
const Attributes kFull = {{"type", "Battery"}, {"status", "Full"}};
// Differs from kDischarging only by its scope, so a case using it shows that the scope alone keeps
// a peripheral's battery from counting.
const Attributes kMouseDischarging = {
    {"type", "Battery"}, {"status", "Discharging"}, {"scope", "Device"}};
const Attributes kUsbOff = {{"type", "USB"}, {"online", "0"}};

// An online mains supply wins over a discharging battery. Without one, a single discharging
// battery that is not scoped to a device is enough for battery, even beside a full one. Everything
// else here, including no supplies at all, gives mains.
TEST(PowerSupplies, BatteryOnlyWhenNoMainsIsOnlineAndTheSystemsBatteryDischarges) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, Attributes>> supplies;
    PowerSource expected;
  };
  const Case cases[] = {
      {"a desktop without supplies", {}, PowerSource::mains},
      {"a laptop plugged in", {{"AC", kMainsOn}, {"BAT0", kCharging}}, PowerSource::mains},
      {"a laptop plugged in and full", {{"AC", kMainsOn}, {"BAT0", kFull}}, PowerSource::mains},
      {"a laptop unplugged", {{"AC", kMainsOff}, {"BAT0", kDischarging}}, PowerSource::battery},
      {"two batteries, one discharging",
       {{"ADP1", kMainsOff}, {"BAT0", kFull}, {"BAT1", kDischarging}},
       PowerSource::battery},
      {"no mains listed, the battery discharging", {{"BAT0", kDischarging}}, PowerSource::battery},
      {"a mouse's battery on a desktop",
       {{"hidpp_battery_0", kMouseDischarging}},
       PowerSource::mains},
      {"a mouse's battery beside a plugged laptop",
       {{"AC", kMainsOn}, {"BAT0", kFull}, {"hid-mouse", kMouseDischarging}},
       PowerSource::mains},
      {"a discharging battery while the mains says it is online",
       {{"AC", kMainsOn}, {"BAT0", kDischarging}},
       PowerSource::mains},
      {"an unplugged USB port beside a discharging battery",
       {{"ucsi-source-psy-1", kUsbOff}, {"BAT0", kDischarging}},
       PowerSource::battery},
      {"a supply without attributes", {{"odd", {}}}, PowerSource::mains},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case, removed at the end of the iteration, so supplies from one case
    // can't leak into the next.
    SupplyFolder folder;
    for (const auto& [name, attributes] : c.supplies) folder.add(name, attributes);
    EXPECT_EQ(readPowerSupplies(folder.path()).source, c.expected) << c.name;
  }
}

TEST(PowerSupplies, AMissingOrUnreadableFolderMeansMains) {
  EXPECT_EQ(readPowerSupplies("/nonexistent/orbelia/power_supply").source, PowerSource::mains);
  EXPECT_EQ(readPowerSupplies("").source, PowerSource::mains);
  SupplyFolder folder;
  const std::string file = folder.path() + "/plain-file";
  // The text would suit a type attribute, but the path names a file where a folder of supplies is
  // expected, so it must not count as a battery.
  std::ofstream(file) << "Battery\n";
  EXPECT_EQ(readPowerSupplies(file).source, PowerSource::mains) << "a file, not a folder";
}

}  // namespace
}  // namespace orbelia::platform::x11
