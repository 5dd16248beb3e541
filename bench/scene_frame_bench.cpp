// Frame time of the declared solar system at 1024 × 768 through OSMesa for three views —
// the wide sky with the Sun in view, Earth filling the screen, Saturn with its rings — and
// the time from building the scene to its first frame.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/engine_frame_harness.h"
#include "scene/SolarSystem.h"

namespace {

using namespace orbelia;
using engine::Vec3d;
using engine::Vec3f;

constexpr int kWidthPx = 1024;
constexpr int kHeightPx = 768;

struct View {
  const char* label;
  engine::Sphere* scene::SolarSystem::*target;
  Vec3d offset;  // camera from the target's centre, world axes
  bool flare;
};

void Aim(scene::SolarSystem& s, engine::Sphere& body, const Vec3d& offset) {
  s.GLCameraTarget->reparentTo(body);
  s.GLCameraTarget->setPosition({0, 0, 0});
  s.GLCamera1->setPosition(Vec3f(body.absolutePositionD() + offset));
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 120;
  engine::OsMesaTarget target(kWidthPx, kHeightPx);
  if (!target.valid()) {
    std::fprintf(stderr, "no OSMesa context\n");
    return 1;
  }

  {
    const auto begin = std::chrono::steady_clock::now();
    engine::Scene scene;
    engine::MaterialLibrary library;
    auto font = scene::createHudFont();
    scene::SolarSystem s = scene::buildSolarSystem(scene, library, font.get());
    s.GLCamera1->setTargetObject(s.GLCameraTarget);
    Aim(s, *s.GLEarth, {0, 0.05, -0.25});
    engine::Viewer viewer(scene, engine::createGlRenderer());
    viewer.camera = s.GLCamera1;
    viewer.render(kWidthPx, kHeightPx);
    target.finish();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    std::printf("start-up (build the scene, first frame with every texture): %.1f ms\n", ms);
  }

  const View views[] = {
      {"wide sky with the Sun in view", &scene::SolarSystem::GLSun, {0, 30, -400}, true},
      {"Earth filling the screen", &scene::SolarSystem::GLEarth, {0, 0.02, -0.25}, false},
      {"Saturn with its rings", &scene::SolarSystem::GLSaturn, {0, 2.5, -4.5}, false},
  };
  for (const View& view : views) {
    engine::Scene scene;
    engine::MaterialLibrary library;
    auto font = scene::createHudFont();
    scene::SolarSystem s = scene::buildSolarSystem(scene, library, font.get());
    s.GLCamera1->setTargetObject(s.GLCameraTarget);
    s.GLLensFlare1->setVisible(view.flare);
    Aim(s, *(s.*view.target), view.offset);
    engine::Sphere& body = *(s.*view.target);
    const auto timing = engine::bench::measureFrames(target, scene, *s.GLCamera1, frames,
                                                     [&](int) { body.spinAboutUp(-0.5f); });
    engine::bench::printFrameTiming(view.label, timing);
  }
  return 0;
}
