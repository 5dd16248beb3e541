// The sky dome's stars: how the renderer makes them round on the GL at hand (the probe that
// tells whether its smoothed points are round, the point sprites' disc texture) and their
// drawing. Renderer-internal.
#pragma once

#include <memory>

#include "engine/GlCapabilities.h"
#include "engine/gl/GlResources.h"

namespace orbelia::engine {

class SkyDome;
struct RenderPass;

// What the renderer learnt about the GL's points and lines, once per context.
struct PointAndLineLimits {
  float smoothPointMaxPx = 0;
  float smoothLineMinPx = 0;
  float smoothLineMaxPx = 0;
  bool probed = false;  // the smoothed point probe has run
  RoundPoints roundPoints = RoundPoints::smooth;
  GlTexture roundPointTexture;  // made when sprites are chosen
  GlDescription gl;             // what the GL says of itself, read once with the ranges
};

// Reads what the GL says of itself, and the point and line ranges. The probe needs a frame of at
// least kProbeBlockPx on each side; until one comes, smoothed points are assumed round.
void queryPointAndLineLimits(PointAndLineLimits& limits);

// Draws the probe into the bottom-left corner of the colour buffer (call before clearing it)
// and chooses how stars are made round.
void probeRoundPoints(PointAndLineLimits& limits, int widthPx, int heightPx);

// The texture the point sprites carry, made on first use (again after a release), its name
// registered in glNames.
GLuint roundPointTexture(PointAndLineLimits& limits,
                         const std::shared_ptr<GlNameRegistry>& glNames);

// Draws the dome's stars, blended additively, in the model-view the dome's bands were drawn
// with, in the colours their magnitudes give. The few hundred stars larger than the faintest
// size are round points of their sizes; the thousands of faint ones are plain points a pixel
// wide, which a software GL draws at a fraction of the cost.
void drawStars(const SkyDome& dome, RenderPass& pass);

}  // namespace orbelia::engine
