// Frame time of the declared solar system at 1024 × 768 through OSMesa for four views —
// the wide sky with the Sun in view, Earth filling the screen by day and by night (its city
// lights), Saturn with its rings — each with the star catalogue and the constellation figures
// and without them, and the time from building the scene (and loading the sky) to its first
// frame, also with and without.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 120;
  engine::OsMesaTarget target(kWidthPx, kHeightPx);
  if (!target.valid()) {
    std::fprintf(stderr, "no OSMesa context\n");
    return 1;
  }

  // Start-up: build the scene (decoding every image), load the sky, draw the first frame
  // (uploading every texture and compiling the geometry).
  auto startUp = [&target](bool withSky, const char* label) {
    const std::clock_t cpuBegin = std::clock();
    const auto begin = std::chrono::steady_clock::now();
    BenchScene built(withSky);
    scene::SolarSystem& s = built.s;
    aim(s, *s.GLEarth, {0, 0.05, -0.25});
    engine::Viewer viewer(built.graph, engine::createGlRenderer());
    viewer.camera = s.GLCamera1;
    viewer.render(kWidthPx, kHeightPx);
    target.finish();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    const double cpuMs = double(std::clock() - cpuBegin) * 1000.0 / CLOCKS_PER_SEC;
    std::printf("start-up to the first frame, %s: %.1f ms (CPU %.1f ms)\n", label, ms, cpuMs);
  };
  // The first also pays for the GL's own start (its shader compiler), as the program does.
  startUp(true, "as the program starts, with the stars and figures");
  // Warm, in turns: the GL still warms up over the first few, which the turns share out.
  for (int round = 0; round < 2; ++round) {
    startUp(false, "again, bands only");
    startUp(true, "again, with the stars and figures");
  }

  const View views[] = {
      {"wide sky with the Sun in view", &scene::SolarSystem::GLSun, {0, 30, -400}, true},
      {"Earth filling the screen", &scene::SolarSystem::GLEarth, {0, 0.02, -0.25}, false},
      {"Earth's night side filling the screen",
       &scene::SolarSystem::GLEarth,
       {0, 0.02, 0.25},
       false},
      {"Saturn with its rings", &scene::SolarSystem::GLSaturn, {0, 2.5, -4.5}, false},
  };
  for (const View& view : views) {
    double meanMs[2] = {0, 0}, cpuMs[2] = {0, 0};
    for (const bool withSky : {false, true}) {
      BenchScene built(withSky);
      scene::SolarSystem& s = built.s;
      s.GLLensFlare1->setVisible(view.flare);
      aim(s, *(s.*view.target), view.offset);
      engine::Sphere& body = *(s.*view.target);
      const auto timing = engine::bench::measureFrames(target, built.graph, *s.GLCamera1, frames,
                                                       [&](int) { body.spinAboutUp(-0.5f); });
      const std::string label =
          std::string(view.label) + (withSky ? ", stars and figures" : ", bands only");
      engine::bench::printFrameTiming(label.c_str(), timing);
      meanMs[withSky] = timing.meanMs;
      cpuMs[withSky] = timing.meanCpuMs;
    }
    std::printf("  the stars and figures add %.2f ms per frame (CPU %.2f ms)\n",
                meanMs[1] - meanMs[0], cpuMs[1] - cpuMs[0]);
  }
  return 0;
}
