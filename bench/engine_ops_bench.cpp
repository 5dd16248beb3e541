// Google Benchmark figures for the engine's hot functions: the scene operations the motion
// runs 76 times a frame, and the texture preparation that runs once per map at start-up.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Objects.h"
#include "engine/Scene.h"
#include "engine/TexturePrep.h"

namespace {

using namespace orbelia::engine;

// The sun → tilted planet → moon chain of the program's scene.
struct Chain {
  SceneObject root;
  SceneObject& pivot = root.createChild<DummyCube>("pivot");
  Sphere& sun = pivot.createChild<Sphere>("sun");
  Sphere& saturn = pivot.createChild<Sphere>("saturn");
  Sphere& titan = saturn.createChild<Sphere>("titan");
  Chain() {
    saturn.setPosition({0, 0, 24845});
    saturn.setDirection({0, 0.44978675f, 0.89313596f});
    saturn.setUp({0, 0.89313596f, -0.44978675f});
    titan.setPosition({0, 0, 20.3638f});
  }
};

void spinAboutUp(benchmark::State& state) {
  Chain chain;
  for (auto _ : state) chain.saturn.spinAboutUp(-0.563f);
  benchmark::DoNotOptimize(chain.saturn.placement());
}
BENCHMARK(spinAboutUp);

// A moon's revolution right after its planet moved: the cached frames are rebuilt.
void revolveMoonAfterPlanetSpin(benchmark::State& state) {
  Chain chain;
  for (auto _ : state) {
    chain.saturn.spinAboutUp(-0.563f);
    chain.titan.revolveAround(&chain.saturn, 0, -0.547f);
  }
  benchmark::DoNotOptimize(chain.titan.placement());
}
BENCHMARK(revolveMoonAfterPlanetSpin);

void prepareEarthMap(benchmark::State& state) {
  Image image;
  image.width = 1024;
  image.height = 512;
  image.format = PixelFormat::rgb24;
  image.pixels.resize(size_t(1024) * 512 * 3);
  for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = std::uint8_t(i * 7919u >> 3);
  for (auto _ : state) {
    auto prepared = prepareTexture(image, {ImageAlpha::tiaDefault, 2, true, 2048});
    benchmark::DoNotOptimize(prepared);
  }
}
BENCHMARK(prepareEarthMap)->Unit(benchmark::kMillisecond);

void prepareHudBackdrop(benchmark::State& state) {
  Image image;
  image.width = 200;
  image.height = 40;
  image.format = PixelFormat::rgb24;
  image.pixels.assign(size_t(200) * 40 * 3, 255);
  for (auto _ : state) {
    auto prepared = prepareTexture(image, {ImageAlpha::tiaSuperBlackTransparent, 1, true, 2048});
    benchmark::DoNotOptimize(prepared);
  }
}
BENCHMARK(prepareHudBackdrop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
