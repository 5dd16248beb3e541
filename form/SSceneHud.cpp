// The HUD timer, which writes the HUD texts and the status caption, and the resize handler
// that refreshes them.
#include "astro/Time.h"
#include "engine/Viewer.h"
#include "form/SScene.h"
#include "form/StatusText.h"

namespace orbelia::form {
namespace {

constexpr const char* kTimeLabel = "  Time: (YY:MM:DD:HH)  ";
// The real sky's clock is a moment, shown as a calendar date in UTC.
constexpr const char* kCalendarLabel = "  Time: ";

}  // namespace

void TForm1::Timer1Timer() {
  if (ScreenSaver1_->InPreview() || FPreviewMode) return;
  const float d = objects_.GLCamera1->targetDistance();
  const float km = surfaceDistanceKm(d, FTargetBody->radius(), FTargetBody == objects_.GLPluton);
  const double now = platform_.os.highResSeconds();
  const std::string fpsText =
      formatFrameRate(static_cast<float>(GLSceneViewer1_->measuredFrameRate(now)));
  const std::string timeText = FRealSky
                                   ? kCalendarLabel + astro::formatUtcCalendar(SimUnixSeconds())
                                   : kTimeLabel + formatSimDate(FSimTime);
  const std::string kmText = formatDistance(km);
  window_->setCaption(fpsText + timeText + " Target: " + FTargetName + " Distance: " + kmText);
  objects_.GLHUDText1->text = "Target: " + FTargetName;
  objects_.GLHUDText2->text = "Distance: " + kmText;
  GLSceneViewer1_->resetFrameRateCounter(now);
}

void TForm1::FormResize() {
  if (FSaverRunning) Timer1Timer();
}

}  // namespace orbelia::form
