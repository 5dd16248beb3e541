// Timing loop of the frame-time harness.
#include "bench/engine_frame_harness.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <numeric>
#include <vector>

namespace orbelia::engine::bench {

FrameTiming measureFrames(OsMesaTarget& target, Scene& scene, Camera& camera, int frames,
                          const std::function<void(int)>& beforeFrame) {
  FrameTiming timing;
  // Without a current context the result keeps its zeros, and frames = 0 tells the caller that
  // nothing was measured.
  if (!target.makeCurrent()) return timing;
  // A new viewer and renderer for each call, so frame 0 bears the set-up cost and is kept out of
  // the averages.
  Viewer viewer(scene, createGlRenderer());
  viewer.camera = &camera;
  std::vector<double> ms;
  double cpuMs = 0;
  // The bound is inclusive: 60 frames means 61 passes, the first reported separately.
  for (int i = 0; i <= frames; ++i) {
    if (beforeFrame) beforeFrame(i);
    const std::clock_t cpuStart = std::clock();
    const auto start = std::chrono::steady_clock::now();
    viewer.render(target.widthPx(), target.heightPx());
    // Waits until the drawing is done; otherwise the clock could stop with work still pending.
    glFinish();
    const double elapsedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double elapsedCpuMs = double(std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC;
    if (i == 0) {
      timing.firstFrameMs = elapsedMs;
    } else {
      ms.push_back(elapsedMs);
      cpuMs += elapsedCpuMs;
    }
  }
  timing.frames = frames;
  // With frames = 0 the list is empty, and the divisions and the maximum below would have nothing
  // to work on.
  if (!ms.empty()) {
    timing.meanMs = std::accumulate(ms.begin(), ms.end(), 0.0) / double(ms.size());
    timing.meanCpuMs = cpuMs / double(ms.size());
    timing.worstMs = *std::max_element(ms.begin(), ms.end());
    // Reorders the list only as far as the median needs. For an even count this is the upper
    // middle value: the 31st smallest of 60.
    std::nth_element(ms.begin(), ms.begin() + std::ptrdiff_t(ms.size() / 2), ms.end());
    timing.medianMs = ms[ms.size() / 2];
  }
  return timing;
}

void printFrameTiming(const char* label, const FrameTiming& timing) {
  std::printf(
      "%s: first frame %.1f ms, then mean %.2f ms (median %.2f, worst %.2f, CPU %.2f) over %d "
      "frames\n",
      label, timing.firstFrameMs, timing.meanMs, timing.medianMs, timing.worstMs, timing.meanCpuMs,
      timing.frames);
}

}  // namespace orbelia::engine::bench
