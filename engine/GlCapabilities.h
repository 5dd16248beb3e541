// Decisions the renderer takes from what the GL implementation reports about itself.
#pragma once

#include <cstdint>
#include <vector>

namespace orbelia::engine {

// Anisotropic filtering is asked for only where a graphics processor offers it. Mesa's
// software rasterisers advertise it too, but sampling a nearly edge-on ring with it can take
// them seconds per frame: the saver would freeze.
bool useAnisotropicFiltering(const char* extensions, const char* renderer);

// How the renderer makes stars round.
enum class RoundPoints {
  smooth,   // smoothed points
  sprites,  // point sprites carrying a smoothed disc (roundPointCoverage)
};

// The probe: a white smoothed point kProbePointPx wide drawn at the centre of a black block
// kProbeBlockPx square, blended by its coverage, and read back.
constexpr int kProbeBlockPx = 16;
constexpr int kProbePointPx = 8;

// What the probe showed: a disc, a square (smoothing ignored, as some drivers do), or nothing
// usable (nothing drawn, say where the window was not on screen).
enum class SmoothPointProbe { round, square, unknown };

// Reads the probe's kProbeBlockPx² RGBA pixels (rows bottom-up, as glReadPixels gives them).
SmoothPointProbe readSmoothPointProbe(const std::uint8_t* rgba);

// What the GL says of itself: GL_VERSION, GL_EXTENSIONS, GL_RENDERER (any may be null).
struct GlDescription {
  const char* version = nullptr;
  const char* extensions = nullptr;
  const char* renderer = nullptr;
};

// Smoothed points wherever the GL draws them round up to kProbePointPx; otherwise point
// sprites where it has them (GL 2.0, or GL_ARB_point_sprite); otherwise smoothed points after
// all, the best such a GL offers. An inconclusive probe trusts the smoothing. Mesa's llvmpipe
// gets sprites in any case: its smoothed points have hard edges and cost it nearly twice as
// much as sprites with a soft rim.
RoundPoints chooseRoundPoints(SmoothPointProbe probe, float smoothPointMaxPx,
                              const GlDescription& gl);

// Alpha (0 to 255) of a smoothed disc filling a sizePx × sizePx texture, rows in order: the
// point sprites' image.
std::vector<std::uint8_t> roundPointCoverage(int sizePx);

// A smoothed line as the GL can draw it: narrower than its thinnest smoothed line, the line
// is drawn that thin with its alpha scaled down, so that it carries the same weight.
struct SmoothLine {
  float widthPx;
  float alphaScale;
};
// The range is the GL's smoothed line widths; an empty or unknown range leaves the width.
SmoothLine smoothLineFor(float widthPx, float minWidthPx, float maxWidthPx);

}  // namespace orbelia::engine
