// The pacing rule: one pure function so that every case can be tried in a table.
#include "form/Pacing.h"

#include <algorithm>
#include <cmath>

namespace orbelia::form {
namespace {

// 60 Hz is what displays show; 30 still reads as motion for a slow camera tour and halves the
// work; 15 is for users who want the least.
constexpr std::uint32_t kInterval60Us = 16'667;
constexpr std::uint32_t kInterval30Us = 33'333;
constexpr std::uint32_t kInterval15Us = 66'667;
// The cadencer's usual cap: a stall longer than this is dropped from simulated time.
constexpr double kMaxStepS = 0.05;
// A step computed from sums of sixtieths may fall short of a whole one by rounding alone.
constexpr double kRoundingS = 1.0e-9;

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

double maxStepSecondsFor(std::uint32_t frameIntervalUs) {
  return std::max(kMaxStepS, 1.5e-6 * frameIntervalUs);
}

int FixedSteps::advance(double elapsedS) {
  // A clock that runs backwards or a bad reading moves nothing.
  if (!(elapsedS > 0) || !std::isfinite(elapsedS)) return 0;
  carriedS_ += elapsedS;
  const double steps = std::floor((carriedS_ + kRoundingS) / kStepS);
  carriedS_ -= steps * kStepS;
  return static_cast<int>(steps);
}

}  // namespace orbelia::form
