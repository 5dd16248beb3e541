// Where the on-screen texts stand when they move slowly: a small offset from their place that
// wanders with real time, so that no pixel of a screen left on for hours keeps the same letters.
#pragma once

namespace orbelia::form {

// How far the texts may stray from their place, each way, in pixels at the HUD's design scale.
// The HUD panel starts 4 pixels from the top edge, so 3 keeps it whole on the screen.
inline constexpr int kTextDriftReachPx = 3;

struct TextDrift {
  int xPx = 0;  // right of the place
  int yPx = 0;  // below the place
  friend bool operator==(const TextDrift&, const TextDrift&) = default;
};

// The offset at `realTimeS` seconds of any steady clock, in whole pixels at the design scale
// (whole pixels keep the glyphs sharp). It sweeps the box of ±kTextDriftReachPx along a slow
// figure that only repeats after hours, a few pixels a minute at most.
TextDrift textDriftAt(double realTimeS);

// The offset at a HUD scale (percent of the design), on whole pixels.
TextDrift scaledTextDrift(const TextDrift& drift, int scalePercent);

}  // namespace orbelia::form
