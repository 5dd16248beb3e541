// Eight hours of the real motion table at 60 steps per second (about 1.7 million steps),
// printing the worst drift of every body's distance from its centre and of the
// orthonormality of every Direction/Up pair.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "form/Motion.h"
#include "form/SScene.h"
#include "tests/unit/FakePlatform.h"

namespace {

using namespace orbelia;

double Distance(const engine::SceneObject& body, const engine::SceneObject& centre) {
  return engine::length(body.absolutePositionD() - centre.absolutePositionD());
}

// Returns the largest of three deviations, the two lengths from 1 and the dot product from 0, so
// one bad axis is enough to raise it: lengths 1.00002 and 1 with a zero dot product give 2e-5.
double orthonormalityError(const engine::SceneObject& o) {
  const engine::Vec3d d(o.direction()), u(o.up());
  return std::max({std::abs(engine::length(d) - 1.0), std::abs(engine::length(u) - 1.0),
                   std::abs(engine::dot(d, u))});
}

}  // namespace

int main(int argc, char** argv) {
  const long steps = argc > 1 ? std::atol(argv[1]) : 8L * 3600 * 60;
  testing::FakePlatform fake;
  fake.os.arguments = {"/s"};
  form::TForm1 form(fake.platform);
  form.Random().Seed(1);
  const scene::SolarSystem& o = form.Objects();

  // Borrowed pointers into the form's scene, so the form must outlive the list.
  struct Orbit {
    const engine::SceneObject* body;
    const engine::SceneObject* centre;
    double startDistance;
  };
  std::vector<Orbit> orbits;
  for (const form::MotionRow& row : form::kMotionTable) {
    // Rows without a centre have no distance to hold; their Direction/Up pair is still measured
    // below.
    if (!row.centre) continue;
    // The reference distance has to be read before the first step, or drift already made would
    // count as the start.
    orbits.push_back({o.*row.body, o.*row.centre, Distance(*(o.*row.body), *(o.*row.centre))});
  }

  double worstDistance = 0, worstFrame = 0;
  const auto begin = std::chrono::steady_clock::now();
  for (long i = 1; i <= steps; ++i) {
    form.GLCadencer1Progress(1.0 / 60.0, 0);
    // Samples every 6000 steps, 100 simulated seconds, and after the last step whatever the count;
    // the default 1,728,000 steps give 288 samples.
    if (i % 6000 != 0 && i != steps) continue;
    for (const Orbit& orbit : orbits) {
      // Relative to the starting distance, so near and far orbits share one goal: 10 units grown
      // to 10.002 is 2e-4.
      const double drift = std::abs(Distance(*orbit.body, *orbit.centre) - orbit.startDistance) /
                           orbit.startDistance;
      worstDistance = std::max(worstDistance, drift);
    }
    for (const form::MotionRow& row : form::kMotionTable) {
      worstFrame = std::max(worstFrame, orthonormalityError(*(o.*row.body)));
    }
    worstFrame = std::max(worstFrame, orthonormalityError(*o.GLCameraTarget));
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  std::printf("steps: %ld (%.1f simulated hours at time scale 1)\n", steps, steps / 60.0 / 3600.0);
  std::printf("worst relative distance drift: %.3g (goal 1e-4)\n", worstDistance);
  std::printf("worst Direction/Up orthonormality error: %.3g (goal 1e-5)\n", worstFrame);
  std::printf("wall time: %.1f s, %.2f us per step\n", seconds, seconds * 1e6 / double(steps));
  // The exit status is 0 only if both goals are met, so a script can run this as a check.
  return worstDistance <= 1e-4 && worstFrame <= 1e-5 ? 0 : 1;
}
