// The HUD timer with the status caption, the resize handler and the key handler.
#include "engine/Viewer.h"
#include "form/Keys.h"
#include "form/SScene.h"
#include "form/StatusText.h"

namespace orbelia::form {
namespace {

// Timer ticks turn the camera distance, measured frame rate and simulated clock into the window
// caption and two HUD texts. Keys change the target or time scale those texts report, and a resize
// while the saver runs refreshes them at once. The end request can be refused by the closing
// query, in which case the timers keep running.
constexpr const char* kTimeLabel = "  Time: (YY:MM:DD:HH)  ";

}  // namespace

void TForm1::Timer1Timer() {
  if (ScreenSaver1_->InPreview() || FPreviewMode) return;
  const float d = objects_.GLCamera1->targetDistance();
  // A target must be selected before the first tick, as FTargetBody is dereferenced here.
  const float km = SurfaceDistanceKm(d, FTargetBody->radius(), FTargetBody == objects_.GLPluton);
  const double now = platform_.os.highResSeconds();
  const std::string fpsText = FormatFrameRate(static_cast<float>(GLSceneViewer1_->measuredFrameRate(now)));
  const std::string timeText = FormatSimDate(FSimTime);
  const std::string kmText = FormatDistance(km);
  window_->setCaption(fpsText + kTimeLabel + timeText + " Target: " + FTargetName +
                      " Distance: " + kmText);
  objects_.GLHUDText1->text = "Target: " + FTargetName;
  objects_.GLHUDText2->text = "Distance: " + kmText;
  // Restarts the count at the same instant the rate was read, so each refresh shows the rate since
  // the previous one.
  GLSceneViewer1_->resetFrameRateCounter(now);
}

void TForm1::FormResize() {
  if (FSaverRunning) Timer1Timer();
}

void TForm1::FormKeyPress(char& key) {
  const KeyCommand command = CommandForKey(key);
  switch (command.action) {
    case KeyAction::randomTarget:
      SelectRandomTarget();
      break;
    case KeyAction::faster:
      FTimeScale = StepTimeScale(FTimeScale, +1);
      break;
    case KeyAction::slower:
      FTimeScale = StepTimeScale(FTimeScale, -1);
      break;
    case KeyAction::selectTarget:
      SelectTarget(command.targetIndex);
      break;
    case KeyAction::endRequest:
      EndRequest();
      break;
  }
}

void TForm1::EndRequest() {
  // The preview ends without saving or asking for a password.
  if (!ScreenSaver1_->InPreview() && !ScreenSaver1_->QueryClose()) return;
  Timer1_->setEnabled(false);
  GLCadencer1_.enabled = false;
  platform_.application.terminate();
}

}  // namespace orbelia::form
