// The texts of the HUD lines and the window caption: frame rate, simulated date and the
// camera's distance above the target's surface.
#pragma once

#include <string>

namespace orbelia::form {

inline constexpr float kKilometresPerUnit = 60000.0f;

// "%.1f FPS", always with a point.
std::string formatFrameRate(float framesPerSecond);
// "FPS: %.1f", always with a point: the frame-rate overlay of XScreenSaver's hacks.
std::string formatFrameRateOverlay(float framesPerSecond);
// "%.1f km", always with a point.
std::string formatDistance(float kilometres);
// simDays counts days from 30 December 1899 00:00 (Gregorian): "YY:MM:DD:HH".
std::string formatSimDate(double simDays, char timeSeparator = ':');
// Kilometres above the surface of a body of radiusUnits seen from distanceUnits away;
// Pluto's readout is a further tenth.
float surfaceDistanceKm(float distanceUnits, float radiusUnits, bool isPluto);

}  // namespace orbelia::form
