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
  monitorViews_ =
      layoutMonitorViews(platform_.os.monitors(), client, coversDesktop, display_.primaryOnly);
  // The monitors left without a view stay black, as a screen the saver blanks.
  if (display_.primaryOnly) GLSceneViewer1_->surroundColor = engine::Color{0, 0, 0, 1};
  frameViews_.clear();
  for (const MonitorView& view : monitorViews_) {
    frameViews_.push_back({view.viewport, view.primary});
  }
  const int scalePercent = scene::hudScalePercentForDpi(monitorViews_.front().dpi);
  if (scalePercent != hudScalePercent_) {
    hudScalePercent_ = scalePercent;
    textDrift_ = {};  // a drift in the old scale's pixels: placed anew below and next frame
    PlaceHud();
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

void TForm1::PlaceHud() {
  scene::layoutHud(objects_, hudScalePercent_, HudFontFor(hudScalePercent_),
                   objects_.ClockText->visible());
  if (textDrift_ == TextDrift{}) return;
  const engine::Vec3f by{float(textDrift_.xPx), float(textDrift_.yPx), 0};
  for (engine::SceneObject* object : {static_cast<engine::SceneObject*>(objects_.GLHUDSprite1),
                                      static_cast<engine::SceneObject*>(objects_.GLHUDText1),
                                      static_cast<engine::SceneObject*>(objects_.GLHUDText2),
                                      static_cast<engine::SceneObject*>(objects_.ClockText)}) {
    object->setPosition(object->position() + by);
  }
}

void TForm1::UpdateTextDrift(double nowS) {
  if (!display_.moveText) return;
  const TextDrift drift = scaledTextDrift(textDriftAt(nowS), hudScalePercent_);
  if (drift == textDrift_) return;
  textDrift_ = drift;
  PlaceHud();
}

void TForm1::UpdateClockText() {
  if (!objects_.ClockText->visible()) return;
  objects_.ClockText->text = platform_.os.formatLocalTimeNow();
}

void TForm1::RenderFrame() {
  if (!window_->makeCurrent()) return;
  if (monitorViews_.empty()) UpdateMonitorLayout();
  const platform::Point size = window_->clientSize();
  GLSceneViewer1_->render(size.x, size.y, frameViews_);
  window_->swapBuffers();
}

}  // namespace orbelia::form
