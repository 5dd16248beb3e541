// Shared by the render tests: a frame rendered and kept as an artefact a person can look at,
// and where a point of the view lands on screen.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Viewer.h"
#include "engine/gl/offscreen/OsMesaTarget.h"

namespace orbelia::engine {

// A pixel's brightness as the eye weighs its channels (0.3 red, 0.6 green, 0.1 blue), 0 to 255.
inline double luminance(const std::array<std::uint8_t, 4>& rgba) {
  return (rgba[0] * 3 + rgba[1] * 6 + rgba[2]) / 10.0;
}

// Channels that differ between two frames; a longer frame's extra channels count as differing.
inline std::size_t differingChannels(const std::vector<std::uint8_t>& a,
                                     const std::vector<std::uint8_t>& b) {
  const std::size_t common = std::min(a.size(), b.size());
  std::size_t differing = std::max(a.size(), b.size()) - common;
  for (std::size_t k = 0; k < common; ++k) differing += a[k] != b[k];
  return differing;
}

// Renders one frame into the target and saves it as <test name>-<label>.ppm.
inline void renderAndSave(Viewer& viewer, OsMesaTarget& target, const std::string& label) {
  viewer.render(target.widthPx(), target.heightPx());
  target.finish();
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string path =
      std::string(ORBELIA_RENDER_ARTEFACTS) + "/" + info->name() + "-" + label + ".ppm";
  if (target.writePpm(path)) std::printf("render artefact: %s\n", path.c_str());
}

// Window pixel (x right, y down from the top-left) where a world direction seen from the
// camera lands, as for the eye-centred sky; false when it lies behind the camera.
inline bool projectDirection(const Camera& camera, int widthPx, int heightPx,
                             const Vec3d& direction, double& xPx, double& yPx) {
  const Vec3d eye = camera.viewMatrix().transformVector(direction);
  if (eye.z >= 0) return false;
  const Frustum f = camera.frustum(widthPx, heightPx);
  xPx = widthPx / 2.0 * (1 + f.nearDistance / f.right * eye.x / -eye.z);
  yPx = heightPx / 2.0 * (1 - f.nearDistance / f.top * eye.y / -eye.z);
  return true;
}

// Screen column of a point `offset` units right of the view's centre, `distance` ahead.
inline int columnFor(const Camera& camera, int widthPx, int heightPx, double offset,
                     double distance) {
  const Frustum f = camera.frustum(widthPx, heightPx);
  return int(widthPx / 2.0 + offset / distance * f.nearDistance / f.right * widthPx / 2.0);
}

}  // namespace orbelia::engine
