// Drawing a frame into the form's GL surface, one view per monitor the window covers, and
// laying those views and the HUD out for the monitors.
#include "engine/BitmapFont.h"
#include "engine/Viewer.h"
#include "form/SScene.h"

namespace orbelia::form {

void TForm1::UpdateMonitorLayout() {
  const platform::Point size = window_->clientSize();
  const bool coversDesktop = window_->coversDesktop();
  // A window covering the desktop is borderless: its client area is its whole rectangle.
  const platform::Rect origin = coversDesktop ? window_->bounds() : platform::Rect{};
  const platform::Rect client{origin.left, origin.top, origin.left + size.x, origin.top + size.y};
  monitorViews_ = layoutMonitorViews(platform_.os.monitors(), client, coversDesktop);
  frameViews_.clear();
  for (const MonitorView& view : monitorViews_) {
    frameViews_.push_back({view.viewport, view.primary});
  }
  const int scalePercent = scene::hudScalePercentForDpi(monitorViews_.front().dpi);
  if (scalePercent != hudScalePercent_) {
    hudScalePercent_ = scalePercent;
    scene::layoutHud(objects_, scalePercent, HudFontFor(scalePercent));
  }
}

const engine::BitmapFont* TForm1::HudFontFor(int scalePercent) {
  if (scalePercent == 100) return GLWindowsBitmapFont1_.get();
  for (const auto& [percent, font] : scaledHudFonts_) {
    if (percent == scalePercent) return font.get();
  }
  scaledHudFonts_.emplace_back(scalePercent, scene::createHudFont(scalePercent));
  return scaledHudFonts_.back().second.get();
}

void TForm1::RenderFrame() {
  if (!window_->makeCurrent()) return;
  if (monitorViews_.empty()) UpdateMonitorLayout();
  const platform::Point size = window_->clientSize();
  GLSceneViewer1_->render(size.x, size.y, frameViews_);
  window_->swapBuffers();
}

}  // namespace orbelia::form
