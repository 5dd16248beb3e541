// One frame step of the main form (camera tour and the whole motion table) without
// rendering, and how many heap allocations it makes; with the real sky off (real_sky:0) and on
// (real_sky:1), where the ephemeris places the bodies every step.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "form/SScene.h"
#include "tests/unit/FakePlatform.h"

namespace {

std::atomic<long> gAllocations{0};

}  // namespace

void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

void BM_FrameStep(benchmark::State& state) {
  orbelia::testing::FakePlatform fake;
  fake.os.arguments = {"/s"};
  orbelia::form::FormServices services;
  if (state.range(0) != 0) services.overrides.realSky = true;
  orbelia::form::TForm1 form(fake.platform, std::move(services));
  form.Random().Seed(1);
  // Warm up: the first target's approach and one tour switch make no difference to the cost.
  for (int i = 0; i < 100; ++i) form.GLCadencer1Progress(1.0 / 60.0, 0);
  const long before = gAllocations.load();
  long steps = 0;
  for (auto _ : state) {
    form.GLCadencer1Progress(1.0 / 60.0, 0);
    ++steps;
  }
  state.counters["allocs_per_step"] =
      benchmark::Counter(double(gAllocations.load() - before) / double(steps ? steps : 1));
}
BENCHMARK(BM_FrameStep)->ArgName("real_sky")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
