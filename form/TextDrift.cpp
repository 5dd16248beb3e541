// The slow wander of the on-screen texts.
#include "form/TextDrift.h"

#include <cmath>

namespace orbelia::form {
namespace {

// One sweep across the box and back, in seconds: 4 × reach pixels per period, so about 2 pixels
// a minute across and 1.5 down. The two periods share no short multiple, so the path through
// the box only repeats after 16920 s (4.7 hours).
constexpr double kAcrossPeriodS = 360;
constexpr double kDownPeriodS = 470;

// A triangle wave from −1 to 1 and back once a period: it spends as long at every offset as at
// any other, where a sine would linger at the edges of the box.
double triangle(double timeS, double periodS) {
  const double cycles = timeS / periodS;
  const double fraction = cycles - std::floor(cycles);
  return 4.0 * std::abs(fraction - 0.5) - 1.0;
}

int wholePixels(double px) { return static_cast<int>(std::lround(px)); }

}  // namespace

TextDrift textDriftAt(double realTimeS) {
  if (!std::isfinite(realTimeS)) return {};
  return {wholePixels(kTextDriftReachPx * triangle(realTimeS, kAcrossPeriodS)),
          wholePixels(kTextDriftReachPx * triangle(realTimeS, kDownPeriodS))};
}

TextDrift scaledTextDrift(const TextDrift& drift, int scalePercent) {
  return {wholePixels(drift.xPx * scalePercent / 100.0),
          wholePixels(drift.yPx * scalePercent / 100.0)};
}

}  // namespace orbelia::form
