// Soak run of the scene operations: eight hours at 60 steps per second of spins and
// revolutions on a sun → planet → moon tree (one planet tilted), printing the worst drift
// of orbit radii and of the orthonormality of Direction/Up.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/Objects.h"
#include "engine/Scene.h"

namespace {

using namespace orbelia::engine;

// A body without a centre only spins, and its distance is not checked. startDistance is filled in
// once the whole tree is placed.
struct Body {
  SceneObject* object;
  SceneObject* centre;
  float spinDegPerHour;
  float revolutionDegPerHour;
  bool revolveFirst;
  double startDistance = 0;
};

// Zero for two perpendicular unit vectors; otherwise the largest of the two length errors and the
// dot product.
double orthonormalityError(const SceneObject& o) {
  const Placement& p = o.placement();
  return std::max({std::abs(length(p.direction) - 1.0), std::abs(length(p.up) - 1.0),
                   std::abs(dot(p.direction, p.up))});
}

// The same check on the 32-bit values the rest of the program reads.
double orthonormalityErrorFloat(const SceneObject& o) {
  // Widened to double before the arithmetic, so the result shows the error of the stored floats
  // and not of the check itself.
  const Vec3d d(o.direction()), u(o.up());
  return std::max({std::abs(length(d) - 1.0), std::abs(length(u) - 1.0), std::abs(dot(d, u))});
}

}  // namespace

int main(int argc, char** argv) {
  // The default is 1,728,000 steps; a first argument replaces it for a shorter or longer run.
  const long steps = argc > 1 ? std::atol(argv[1]) : 8L * 3600 * 60;
  Scene scene;
  auto& pivot = scene.root().createChild<DummyCube>("pivot");
  auto& sun = pivot.createChild<Sphere>("sun");
  auto& earth = pivot.createChild<Sphere>("earth");
  earth.setPosition({0, 0, 2500});
  auto& moon = earth.createChild<Sphere>("moon");
  moon.setPosition({0, 0, 6});
  auto& saturn = pivot.createChild<Sphere>("saturn");
  saturn.setPosition({0, 0, 24845});
  saturn.setDirection({0, 0.44978675f, 0.89313596f});
  saturn.setUp({0, 0.89313596f, -0.44978675f});
  auto& mimas = saturn.createChild<Sphere>("mimas");
  mimas.setPosition({0, 0, 3.092f});
  auto& titan = saturn.createChild<Sphere>("titan");
  titan.setPosition({0, 0, 20.3638f});
  auto& phobosLike = earth.createChild<Sphere>("fast moon");
  phobosLike.setPosition({0, 0, 0.1563f});

  // Each parent stands before its moons, so within a step a moon moves after its planet has
  // already turned. The moon's spin and revolution are equal and opposite, and it alone revolves
  // first, so both orders of the two operations are exercised.
  std::vector<Body> bodies = {
      {&sun, nullptr, -0.556f, 0, false},
      {&earth, &sun, -15, 0.041f, false},
      {&moon, &earth, 14.451f, -14.451f, true},
      {&phobosLike, &earth, -47.035f, 32.436f, false},
      {&saturn, &sun, -33.784f, 0.00139f, false},
      {&mimas, &saturn, -15.916f, -17.868f, false},
      {&titan, &saturn, -0.9407f, -32.8433f, false},
  };
  // Measured after all positions are set. Revolving keeps the distance to the centre, so any later
  // change is accumulated rounding.
  for (Body& b : bodies) {
    if (b.centre)
      b.startDistance = length(b.object->absolutePositionD() - b.centre->absolutePositionD());
  }

  // One step of 1/60 s at time scale 1 is 1/60 simulated hour.
  const float h = 1.0f / 60.0f;
  double worstDistance = 0, worstOrtho = 0, worstOrthoFloat = 0;
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < steps; ++i) {
    for (const Body& b : bodies) {
      if (b.revolveFirst && b.centre)
        b.object->revolveAround(b.centre, 0, b.revolutionDegPerHour * h);
      b.object->spinAboutUp(b.spinDegPerHour * h);
      if (!b.revolveFirst && b.centre)
        b.object->revolveAround(b.centre, 0, b.revolutionDegPerHour * h);
    }
    // Samples every 1000th step and the last one, which keeps the checks a small part of the
    // measured time; a peak between samples is not seen.
    if (i % 1000 == 999 || i == steps - 1) {
      for (const Body& b : bodies) {
        if (b.centre) {
          const double d = length(b.object->absolutePositionD() - b.centre->absolutePositionD());
          // Relative to the starting distance, so small moon orbits and wide planet orbits share
          // one goal.
          worstDistance = std::max(worstDistance, std::abs(d / b.startDistance - 1.0));
        }
        worstOrtho = std::max(worstOrtho, orthonormalityError(*b.object));
        worstOrthoFloat = std::max(worstOrthoFloat, orthonormalityErrorFloat(*b.object));
      }
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("soak: %ld steps (%.2f h at 60 steps/s), %zu bodies, %.2f s\n", steps,
              steps / 60.0 / 3600.0, bodies.size(), seconds);
  std::printf("worst relative distance drift: %.3g (goal 1e-4)\n", worstDistance);
  std::printf("worst Direction/Up orthonormality error: %.3g held, %.3g as 32-bit (goal 1e-5)\n",
              worstOrtho, worstOrthoFloat);
  // 13 operations a step: seven spins, and six revolutions because the sun has no centre. The time
  // of the drift checks is included.
  std::printf("per operation: %.3f us\n", seconds * 1e6 / (double(steps) * 13));
  return 0;
}
