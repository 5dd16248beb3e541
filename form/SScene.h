// TForm1: the main form. It owns the scene, the frame driver, the HUD timer and the
// screensaver component, and carries the handlers of the program's life: creation and
// settings, the frame step (camera tour and body motion), the HUD timer and the keys.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "dialog/PropertiesDialog.h"
#include "engine/Cadencer.h"
#include "engine/Material.h"
#include "engine/Scene.h"
#include "engine/Viewer.h"
#include "form/MonitorLayout.h"
#include "form/Pacing.h"
#include "form/Settings.h"
#include "form/TextDrift.h"
#include "host/ScreenSaver.h"
#include "platform/Platform.h"
#include "scene/RealSky.h"
#include "scene/SolarSystem.h"

namespace orbelia::engine {
class BitmapFont;
}  // namespace orbelia::engine

namespace orbelia::form {

// Frames are paced at the display's usual 60 Hz: more would only burn the user's CPU.
inline constexpr std::uint32_t kDefaultFrameIntervalUs = 16'667;

// What the program entry supplies beside the platform.
struct FormServices {
  // Draws the frames; null draws nothing (the frames are still stepped and counted).
  std::unique_ptr<engine::Renderer> renderer;
  // Makes the properties dialog for the properties mode; null where the platform has none,
  // and the mode then shows the about text.
  dialog::PropertiesDialogFactory propertiesDialog = nullptr;
  // Settings given for this run only (the Linux options); none on Windows.
  SettingsOverrides overrides{};
  // Microseconds from the start of one frame to the next for this run (the Linux -delay); 0
  // draws as often as the loop runs. It wins over the frame-rate choice; none leaves the pace
  // to the choice and the machine.
  std::optional<std::uint32_t> frameIntervalUs = {};
  // The frame rate for this run; Automatic leaves it to the stored setting (or the run's
  // -frame-rate option), the others go before it.
  FrameRateChoice frameRate = FrameRateChoice::Automatic;
  // Where the real sky's clock starts, in seconds since 1970 (UTC); none: now.
  std::optional<double> startUnixSeconds{};
  // The measured frame rate in the lower-left corner, as XScreenSaver's hacks show it.
  bool showFrameRate = false;
};

// The program's one random generator: Random(n) gives 0..n−1 (0 for n ≤ 0), Random() [0, 1).
class RandomGenerator {
 public:
  void Seed(std::uint32_t seed) { engine_.seed(seed); }
  std::int32_t Random(std::int32_t n);
  double Random();

 private:
  std::mt19937 engine_;
};

class TForm1 {
 public:
  // Creates the form and its components, runs their end-of-loading notifications (the
  // mode dispatch among them) and then FormCreate.
  explicit TForm1(platform::Platform& platform, FormServices services = {});
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  platform::Form& Window() { return *window_; }
  host::TScreenSaver& ScreenSaver1() { return *ScreenSaver1_; }
  platform::Timer& Timer1() { return *Timer1_; }
  engine::Cadencer& GLCadencer1() { return GLCadencer1_; }
  engine::Scene& GLScene1() { return GLScene1_; }
  engine::Viewer& GLSceneViewer1() { return *GLSceneViewer1_; }
  const scene::SolarSystem& Objects() const { return objects_; }
  RandomGenerator& Random() { return random_; }

  // One pass of the frame driver: a cadencer step, then a rendered frame, at most one per
  // frame interval. Answers how long the loop may wait before the next pass (ms).
  int Idle();

  // Handlers bound to the components and the window.
  void ScreenSaver1PropertiesRequested();
  void ScreenSaver1Preview(platform::WindowHandle previewHwnd);
  void ScreenSaver1Execute();
  void ScreenSaver1CloseQuery(bool& canClose);
  void FormCreate();
  void FormShow();
  void FormResize();
  void FormKeyPress(char& key);
  void Timer1Timer();
  void GLCadencer1Progress(double deltaTimeS, double newTimeS);

  // The camera tour.
  void SelectTarget(std::uint32_t index);
  void SelectRandomTarget();

  // State the tests and the other handlers read.
  bool PreviewMode() const { return FPreviewMode; }
  bool SaverRunning() const { return FSaverRunning; }
  bool ShowHud() const { return FShowHud; }
  bool HookKeyboard() const { return FHookKeyboard; }
  bool SpareFlag() const { return FSpareFlag; }
  bool RealSky() const { return FRealSky; }
  // The simulated moment in seconds since 1970 (UTC): what the real sky shows.
  double SimUnixSeconds() const;
  // The Display page's settings as this run shows them (stored, or overridden by an option).
  const DisplaySettings& Display() const { return display_; }
  bool ConstellationsVisible() const;
  bool HudVisible() const;
  float FocalLength() const;
  float TimeScale() const { return FTimeScale; }
  void SetTimeScale(float timeScale) { FTimeScale = timeScale; }
  double SimTime() const { return FSimTime; }
  engine::Sphere* TargetBody() const { return FTargetBody; }
  const std::string& TargetName() const { return FTargetName; }
  float ApproachDistance() const { return FApproachDistance; }
  std::int32_t OrbitFramesLeft() const { return FOrbitFramesLeft; }
  float OrbitTurnRate() const { return FOrbitTurnRate; }
  float SwingAmplitude() const { return FSwingAmplitude; }
  bool PitchSettled() const { return FPitchSettled; }
  std::int32_t LastRandomIndex() const { return FLastRandomIndex; }
  // Where the frames go: one view per monitor in the full-screen saver, the primary's first.
  const std::vector<MonitorView>& MonitorViews() const { return monitorViews_; }
  // The HUD's scale in percent of its 96-DPI design, from the primary view's monitor.
  int HudScalePercent() const { return hudScalePercent_; }
  // The pace the frames are drawn at now, in seconds from one to the next.
  double FrameIntervalS() const { return frameIntervalS_; }

 private:
  void LoadSettings();
  void SaveSettings();
  void SetHudVisible(bool visible);
  void ApplyConstellationsFlag();
  void CameraStep(float h, double deltaTimeS);
  void OrbitFrame(float h, double deltaTimeS);
  void MoveBodies(float h);
  // The real sky's step: bodies where they stand at the clock's moment, the others as ever.
  void PlaceRealSky(float h);
  void EndRequest();
  void UpdateFrameRateText(double nowS);
  // Cuts a cadencer step into the tour's fixed steps, each one GLCadencer1Progress.
  void TourProgress(double deltaTimeS, double newTimeS);
  // Chooses the frame interval again when it is time to look at the machine's state.
  void UpdatePacing(double nowS);
  void RenderFrame();
  // Lets go of the GL objects made for the scene before their context goes.
  void ReleaseGraphics(bool contextCurrent);
  // Reads the monitors again and lays out the views and the HUD for them.
  void UpdateMonitorLayout();
  const engine::BitmapFont* HudFontFor(int scalePercent);
  // Lays the HUD panel and its lines out for the current scale, clock line and drift.
  void PlaceHud();
  // Moves the texts to where the slow drift has them now (when the user wants them moving).
  void UpdateTextDrift(double nowS);
  void UpdateClockText();

  platform::Platform& platform_;
  std::unique_ptr<platform::Form> window_;

  // Components, in declaration order.
  std::unique_ptr<engine::Viewer> GLSceneViewer1_;
  engine::Scene GLScene1_;
  engine::Cadencer GLCadencer1_;
  engine::MaterialLibrary GLMaterialLibrary1_;
  std::unique_ptr<platform::Timer> Timer1_;
  std::unique_ptr<host::TScreenSaver> ScreenSaver1_;
  std::unique_ptr<engine::BitmapFont> GLWindowsBitmapFont1_;
  scene::SolarSystem objects_;
  // The HUD font baked for other scales than the design's, made when a monitor needs one.
  std::vector<std::pair<int, std::unique_ptr<engine::BitmapFont>>> scaledHudFonts_;
  std::vector<MonitorView> monitorViews_;
  std::vector<engine::ViewPort> frameViews_;  // the monitor views as the renderer takes them
  int hudScalePercent_ = 100;
  DisplaySettings display_;
  TextDrift textDrift_;  // where the texts stand from their place now, in screen pixels

  RandomGenerator random_;
  double lastFrameSeconds_ = -1.0e9;

  // The entry's run options, and the settings as loaded, which overridden ones go back as.
  SettingsOverrides overrides_;
  StoredSettings loadedSettings_;
  double frameIntervalS_ = kDefaultFrameIntervalUs * 1.0e-6;
  // The pace: the run's own frame interval, else the choice, looked at again now and then.
  std::optional<std::uint32_t> runFrameIntervalUs_;
  FrameRateChoice frameRateChoice_ = FrameRateChoice::Automatic;
  double nextPacingCheckS_ = -1.0e9;
  bool pacedForSoftware_ = false;
  FixedSteps tourSteps_;
  bool showFrameRate_ = false;
  // Start of the frame-rate overlay's current one-second count: clock reading and frames.
  double frameRateSinceS_ = -1;
  std::uint64_t frameRateSinceFrames_ = 0;

  // The camera tour.
  engine::Sphere* FTargetBody = nullptr;
  std::string FTargetName;
  float FApproachDistance = 0;
  std::int32_t FOrbitFramesLeft = 0;
  float FOrbitTurnRate = 0;
  float FSwingAmplitude = 0;
  float FSwingTime = 0;
  bool FPitchSettled = false;
  std::int32_t FLastRandomIndex = -1;

  // The animation: time scale (0..30) and the simulated clock in days from 30 Dec 1899.
  float FTimeScale = 1;
  double FSimTime = 0;

  // The host's flags. The hook and HUD flags start at their defaults here, not in
  // FormCreate, so that what a mode handler loaded survives to be written back.
  bool FPreviewMode = false;
  bool FSaverRunning = false;
  bool FHookKeyboard = false;
  bool FShowHud = true;
  // Stored where the spare flag always was: whether the constellation figures show.
  bool FSpareFlag = true;
  // The sky as it is at the clock's moment, with the clock starting now (UTC).
  bool FRealSky = false;
  std::optional<double> startUnixSeconds_;
  scene::RealSkyPlacer realSky_{objects_};
  dialog::PropertiesDialogFactory propertiesDialog_;
};

}  // namespace orbelia::form
