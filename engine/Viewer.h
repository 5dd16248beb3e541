// The viewer: what a frame is drawn with (camera, depth test, culling, lighting, ambient and
// background colours) and the frame-rate counter. The drawing itself is done by a Renderer
// that the program entry chooses; without one a viewer counts frames and draws nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "engine/Camera.h"
#include "engine/GlCapabilities.h"
#include "engine/Math.h"
#include "engine/Scene.h"
#include "platform/Rect.h"

namespace orbelia::engine {

class Viewer;

// One picture on the drawing surface (a monitor of a window that spans several): its rectangle
// in surface pixels, y down from the top-left. The camera's projection follows its own size.
struct ViewPort {
  platform::Rect rect;
  // The view with the HUD; the lens flare's fade follows what this view sees.
  bool primary = true;
};

// Draws the scene as the viewer sees it into the GL context current on this thread: the
// surface is cleared, then each view is drawn into its own rectangle.
class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void render(const Viewer& viewer, const Scene& scene, int surfaceWidthPx,
                      int surfaceHeightPx, std::span<const ViewPort> views) = 0;
  // Lets go of every GL object it made: deleted while their context is current
  // (`contextCurrent`), else only forgotten, as a context that goes takes its objects along.
  // Drawing again afterwards makes them anew.
  virtual void releaseResources(bool /*contextCurrent*/) {}
  // Makes one more of the GL objects that drawing the scene would make on first sight
  // (textures, display lists), of hidden objects too, so that no later frame waits for them.
  // Only after the first frame, in the GL context current on this thread. False once nothing
  // is left to make.
  virtual bool prepareAhead(const Scene& /*scene*/) { return false; }
  // How many GL objects it holds now.
  virtual std::size_t resourceCount() const { return 0; }
  // The GL it last drew with is a software rasteriser (the processor draws every pixel).
  virtual bool softwareRasteriser() const { return false; }
};

class Viewer {
 public:
  explicit Viewer(Scene& scene, std::unique_ptr<Renderer> renderer = nullptr);
  ~Viewer();
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;

  Camera* camera = nullptr;
  bool depthTest = true;
  bool faceCulling = true;  // back faces culled unless a material says fcNoCull
  bool lighting = true;
  Color ambientColor{0.2f, 0.2f, 0.2f, 1};  // global ambient light
  // The window library's button-face grey (212, 208, 200), seen only where no sky covers.
  Color backgroundColor{212 / 255.0f, 208 / 255.0f, 200 / 255.0f, 1};
  // Stars sent only for the regions of the sky in view; off, every star is sent, which draws
  // the same picture at more cost (for comparing the two).
  bool cullStarRegions = true;
  // The surface outside every view (monitors left dark); unset, the background colour.
  std::optional<Color> surroundColor;
  // How stars are made round; unset, the first frame large enough to probe decides.
  std::optional<RoundPoints> roundPoints;

  // Draws one frame of widthPx × heightPx and counts it.
  void render(int widthPx, int heightPx);
  // Draws one frame made of several views of the surface and counts it once. The lens
  // flares' visibility follows the primary view and is settled before the renderer draws.
  void render(int surfaceWidthPx, int surfaceHeightPx, std::span<const ViewPort> views);

  // Makes one more GL object ahead of its first sight (Renderer::prepareAhead), for idle time.
  bool prepareAhead();

  // The renderer's GL objects: released before the context they live in goes.
  void releaseResources(bool contextCurrent);
  std::size_t resourceCount() const;

  // Frames per second rendered since the last reset, at the clock reading nowS (seconds).
  double measuredFrameRate(double nowS) const;
  void resetFrameRateCounter(double nowS);
  std::uint64_t framesRendered() const { return framesTotal_; }
  // Known once a frame has been drawn; false before.
  bool softwareRasteriser() const { return renderer_ && renderer_->softwareRasteriser(); }

 private:
  Scene& scene_;
  std::unique_ptr<Renderer> renderer_;
  std::uint64_t framesTotal_ = 0;
  std::uint64_t framesSinceReset_ = 0;
  double resetTimeS_ = 0;
};

}  // namespace orbelia::engine
