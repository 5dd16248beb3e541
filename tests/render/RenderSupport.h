// Shared by the render tests: a frame rendered and kept as an artefact a person can look at,
// and where a point of the view lands on screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/Camera.h"
#include "engine/Viewer.h"
#include "engine/offscreen/OsMesaTarget.h"

namespace orbelia::engine {

// Renders one frame into the target and saves it as <test name>-<label>.ppm.
inline void renderAndSave(Viewer& viewer, OsMesaTarget& target, const std::string& label) {
  viewer.render(target.widthPx(), target.heightPx());
  target.finish();
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string path =
      std::string(ORBELIA_RENDER_ARTEFACTS) + "/" + info->name() + "-" + label + ".ppm";
  if (target.writePpm(path)) std::printf("render artefact: %s\n", path.c_str());
}

// Screen column of a point `offset` units right of the view's centre, `distance` ahead.
inline int columnFor(const Camera& camera, int widthPx, int heightPx, double offset,
                     double distance) {
  const Frustum f = camera.frustum(widthPx, heightPx);
  return int(widthPx / 2.0 + offset / distance * f.nearDistance / f.right * widthPx / 2.0);
}

}  // namespace orbelia::engine
