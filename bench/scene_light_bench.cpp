// What the light effects cost: frame time of the declared solar system at 1024 × 768 through
// OSMesa, with the stars and figures, in views where the effects show (the frame benchmark's
// three, the Sun as the tour meets it, Saturn from behind, Uranus and Neptune edge-on), each
// with every effect and with none (atmospheres, the Sun's limb and glow, ring shadows off).
// Rings seen thin are drawn as lines either way: that is not an effect that can be turned off.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/engine_frame_harness.h"
#include "bench/scene_views.h"

namespace {

using namespace orbelia;
using bench::aim;
using bench::BenchScene;
using bench::View;

constexpr int kWidthPx = 1024;
constexpr int kHeightPx = 768;

void turnEffectsOff(scene::SolarSystem& s) {
  for (engine::Sphere* body : {s.GLEarth, s.GLVenus, s.GLMars}) body->atmosphere = {};
  s.GLSun->star = {};
  for (engine::Disk* rings : {s.GLSaturnianRings, s.GLUranianRings}) {
    rings->shadowsWithParent = false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 120;
  engine::OsMesaTarget target(kWidthPx, kHeightPx);
  if (!target.valid()) {
    std::fprintf(stderr, "no OSMesa context\n");
    return 1;
  }
  const View views[] = {
      {"wide sky with the Sun in view", &scene::SolarSystem::GLSun, {0, 30, -400}, true},
      {"Earth filling the screen", &scene::SolarSystem::GLEarth, {0, 0.02, -0.25}, false},
      {"Saturn with its rings", &scene::SolarSystem::GLSaturn, {0, 2.5, -4.5}, false},
      {"the Sun at the tour's distance", &scene::SolarSystem::GLSun, {0, 5, -40}, true},
      {"Saturn's night side through its rings", &scene::SolarSystem::GLSaturn, {-3, 1, 4.5}, false},
      {"Uranus edge-on", &scene::SolarSystem::GLUran, {0, 0, -4}, false},
      {"Neptune edge-on", &scene::SolarSystem::GLNeptun, {0, 0, -3}, false},
  };
  for (const View& view : views) {
    double cpuMs[2] = {0, 0};
    for (const bool effects : {false, true}) {
      BenchScene built(true);
      scene::SolarSystem& s = built.s;
      if (!effects) turnEffectsOff(s);
      s.GLLensFlare1->setVisible(view.flare);
      engine::Sphere& body = *(s.*view.target);
      aim(s, body, view.offset);
      const auto timing = engine::bench::measureFrames(target, built.graph, *s.GLCamera1, frames,
                                                       [&](int) { body.spinAboutUp(-0.5f); });
      const std::string label =
          std::string(view.label) + (effects ? ", every effect" : ", no effects");
      engine::bench::printFrameTiming(label.c_str(), timing);
      cpuMs[effects] = timing.meanCpuMs;
    }
    std::printf("  the effects add %.2f ms of processor time per frame (%+.0f %%)\n",
                cpuMs[1] - cpuMs[0], cpuMs[0] > 0 ? 100 * (cpuMs[1] / cpuMs[0] - 1) : 0.0);
  }
  return 0;
}
