// Frame-time harness: renders a scene headlessly through OSMesa and reports milliseconds
// per frame. Reusable by any benchmark that can build a scene and a camera.
#pragma once

#include <functional>

#include "engine/Camera.h"
#include "engine/Scene.h"
#include "engine/gl/GlRenderer.h"
#include "engine/gl/offscreen/OsMesaTarget.h"

namespace orbelia::engine::bench {

struct FrameTiming {
  int frames = 0;
  double firstFrameMs = 0;  // includes building display lists and uploading textures
  double meanMs = 0;        // over the frames after the first
  double medianMs = 0;
  double worstMs = 0;
  // Processor time of the whole process (all rendering threads) per frame after the first:
  // steadier than wall time on a shared machine.
  double meanCpuMs = 0;
};

// Renders frames + 1 frames of widthPx × heightPx (the target's size) into target, which must
// outlive the scene's GL resources. beforeFrame(i), when given, runs before frame i (0 = the
// first) and may move the scene; its time is not counted.
FrameTiming measureFrames(OsMesaTarget& target, Scene& scene, Camera& camera, int frames,
                          const std::function<void(int)>& beforeFrame = {});

// One line: "<label>: first frame X ms, then mean Y ms (median Z, worst W, CPU C) over N frames".
void printFrameTiming(const char* label, const FrameTiming& timing);

}  // namespace orbelia::engine::bench
