// The pacing rule: one pure function so that every case can be tried in a table.
#include "form/Pacing.h"

namespace orbelia::form {
namespace {

// 60 Hz is what displays show; 30 still reads as motion for a slow camera tour and halves the
// work; 15 is for users who want the least.
constexpr std::uint32_t kInterval60Us = 16'667;
constexpr std::uint32_t kInterval30Us = 33'333;
constexpr std::uint32_t kInterval15Us = 66'667;

}  // namespace

FramePacing choosePacing(FrameRateChoice choice, const platform::PowerFacts& power,
                         bool softwareRenderer, bool remoteSession,
                         std::optional<std::uint32_t> delayOverrideUs) {
  if (delayOverrideUs) return {*delayOverrideUs};
  switch (choice) {
    case FrameRateChoice::Fps60:
      return {kInterval60Us};
    case FrameRateChoice::Fps30:
      return {kInterval30Us};
    case FrameRateChoice::Fps15:
      return {kInterval15Us};
    case FrameRateChoice::Automatic:
      break;
  }
  // Frames are dear on a battery, where the processor draws them, and where they cross a network.
  const bool dear =
      power.source != platform::PowerSource::mains || softwareRenderer || remoteSession;
  return {dear ? kInterval30Us : kInterval60Us};
}

}  // namespace orbelia::form
