// TForm1's life: creation order, the mode handlers, the close request and the settings.
#include "form/SScene.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "engine/BitmapFont.h"
#include "engine/Viewer.h"
#include "form/Motion.h"
#include "form/StatusText.h"
#include "scene/StarTables.h"

namespace orbelia::form {
namespace {

constexpr const char* kFormCaption = "Orbelia Screensaver";
constexpr const char* kAboutString = "Orbelia Screensaver";
// The form as designed: outer size 544 × 375 at (192, 107).
constexpr platform::Rect kDesignedBounds{192, 107, 192 + 544, 107 + 375};
constexpr double kMaxStepSeconds = 0.05;
// The dialog's frame-rate list shows the choices in their declared order.
static_assert(std::size(dialog::kFrameRateChoices) == 4 &&
              static_cast<int>(FrameRateChoice::Fps15) == 3);
// How often the power source and the session are looked at: a change of power can wait that
// long, and reading them every frame would cost more than it spares.
constexpr double kPacingCheckSeconds = 3;
// While the display sleeps the loop only looks again now and then (and at every message).
constexpr int kAsleepLookMs = 1000;
constexpr double kSecondsPerDay = 86'400;
// 1 January 1970, in the clock's days from 30 December 1899.
constexpr double kUnixEpochSimDays = 25'569;

}  // namespace

std::int32_t RandomGenerator::Random(std::int32_t n) {
  if (n <= 0) return 0;
  return std::uniform_int_distribution<std::int32_t>(0, n - 1)(engine_);
}

double RandomGenerator::Random() { return std::generate_canonical<double, 53>(engine_); }

TForm1::TForm1(platform::Platform& platform, FormServices services)
    : platform_(platform),
      overrides_(services.overrides),
      runFrameIntervalUs_(services.frameIntervalUs),
      frameRateChoice_(services.frameRate),
      showFrameRate_(services.showFrameRate),
      startUnixSeconds_(services.startUnixSeconds),
      propertiesDialog_(std::move(services.propertiesDialog)) {
  // A frame rate the entry fixes for the run goes before the stored one, as a run option does.
  if (!overrides_.frameRate && services.frameRate != FrameRateChoice::Automatic) {
    overrides_.frameRate = services.frameRate;
  }
  // The components, with their designed settings, in declaration order.
  window_ = platform_.createForm();
  window_->setCaption(kFormCaption);
  window_->setBounds(kDesignedBounds);
  window_->setKeyPreview(false);
  // The monitors are read again whenever the window may have come to cover others.
  window_->onShow = [this] {
    UpdateMonitorLayout();
    FormShow();
  };
  window_->onResize = [this] {
    UpdateMonitorLayout();
    FormResize();
  };
  window_->onDisplayChange = [this] { UpdateMonitorLayout(); };
  window_->onKeyPress = [this](char& key) { FormKeyPress(key); };
  window_->onContextEnding = [this](bool current) { ReleaseGraphics(current); };

  GLSceneViewer1_ = std::make_unique<engine::Viewer>(GLScene1_, std::move(services.renderer));
  GLWindowsBitmapFont1_ = scene::createHudFont();
  objects_ = scene::buildSolarSystem(GLScene1_, GLMaterialLibrary1_, GLWindowsBitmapFont1_.get());
  GLSceneViewer1_->camera = objects_.GLCamera1;
  objects_.FrameRateText->setVisible(showFrameRate_);
  objects_.ClockText->setVisible(false);

  GLCadencer1_.setScene(&GLScene1_);
  GLCadencer1_.maxDeltaTimeS = kMaxStepSeconds;
  GLCadencer1_.onProgress = [this](double deltaTimeS, double newTimeS) {
    TourProgress(deltaTimeS, newTimeS);
  };

  Timer1_ = platform_.os.createTimer();
  Timer1_->setIntervalMs(1000);
  Timer1_->setEnabled(false);
  Timer1_->onTimer = [this] { Timer1Timer(); };

  ScreenSaver1_ = std::make_unique<host::TScreenSaver>(platform_, *window_);
  ScreenSaver1_->Options = {host::ssoAutoAdjustFormProperties, host::ssoEnhancedMouseMoveDetection};
  ScreenSaver1_->AboutString = kAboutString;
  if (propertiesDialog_) {
    ScreenSaver1_->OnPropertiesRequested = [this] { ScreenSaver1PropertiesRequested(); };
  }
  ScreenSaver1_->OnExecute = [this] { ScreenSaver1Execute(); };
  ScreenSaver1_->OnPreview = [this](platform::WindowHandle h) { ScreenSaver1Preview(h); };
  ScreenSaver1_->OnCloseQuery = [this](bool& canClose) { ScreenSaver1CloseQuery(canClose); };

  platform_.application.onIdle = [this] { return Idle(); };

  // End-of-loading notifications in declaration order; only the screensaver acts on it.
  ScreenSaver1_->Loaded();

  FormCreate();
}

TForm1::~TForm1() {
  platform_.application.onIdle = nullptr;
  window_->onContextEnding = nullptr;
  // Ended with the window still up (an end signal, the end of a run whose window never
  // closed): its context is still there to delete in.
  if (GLSceneViewer1_->resourceCount() > 0) ReleaseGraphics(window_->makeCurrent());
}

void TForm1::ReleaseGraphics(bool contextCurrent) {
  GLSceneViewer1_->releaseResources(contextCurrent);
}

bool TForm1::HudVisible() const { return objects_.GLHUDText1->visible(); }

float TForm1::FocalLength() const { return objects_.GLCamera1->focalLength(); }

bool TForm1::ConstellationsVisible() const { return objects_.Constellations->visible(); }

void TForm1::ApplyConstellationsFlag() { objects_.Constellations->setVisible(FSpareFlag); }

void TForm1::SetHudVisible(bool visible) {
  objects_.GLHUDText1->setVisible(visible);
  objects_.GLHUDText2->setVisible(visible);
  objects_.GLHUDSprite1->setVisible(visible);
  // The clock is a line of the HUD: it shows with it, when the user asked for it.
  objects_.ClockText->setVisible(visible && display_.showTime);
  PlaceHud();
}

void TForm1::LoadSettings() {
  const auto report = [this](const std::string& text) { platform_.os.reportProblem(text); };
  loadedSettings_ = readStoredSettings(platform_.settings, report);
  const StoredSettings shown = applyOverrides(loadedSettings_, overrides_);
  FHookKeyboard = shown.hookKeyboard;
  FShowHud = shown.showHud;
  FSpareFlag = shown.spareFlag;
  FRealSky = shown.realSky;
  display_ = applyOverrides(readDisplaySettings(platform_.settings, report), overrides_);
  frameRateChoice_ = display_.frameRate;
  const auto focal = static_cast<float>(shown.focalLength);
  objects_.GLCamera1->setFocalLength(focal);
  // The camera refuses a focal length it cannot show (not above 0, not a finite number).
  if (!(FocalLength() == focal)) {
    char text[96];
    std::snprintf(text, sizeof text, "the stored focal length %g cannot be used; using %g",
                  shown.focalLength, double(FocalLength()));
    report(text);
  }
}

void TForm1::SaveSettings() {
  StoredSettings current;
  current.focalLength = static_cast<double>(objects_.GLCamera1->focalLength());
  current.hookKeyboard = FHookKeyboard;
  current.showHud = FShowHud;
  current.spareFlag = FSpareFlag;
  current.realSky = FRealSky;
  // A failed write must not keep the saver up: the close goes on regardless.
  if (!writeStoredSettings(platform_.settings,
                           keepOverriddenAsLoaded(current, loadedSettings_, overrides_))) {
    platform_.os.reportProblem("the settings could not be written");
  }
}

void TForm1::ScreenSaver1Execute() {
  LoadSettings();
  FSaverRunning = true;
  SetHudVisible(FShowHud);
  ApplyConstellationsFlag();
}

void TForm1::ScreenSaver1Preview(platform::WindowHandle) {
  LoadSettings();
  FPreviewMode = true;
  SetHudVisible(false);
  ApplyConstellationsFlag();
}

void TForm1::ScreenSaver1PropertiesRequested() {
  LoadSettings();
  platform_.application.setShowMainForm(false);
  Timer1_->setEnabled(false);
  GLCadencer1_.enabled = false;
  window_->setVisible(false);
  const std::unique_ptr<dialog::PropertiesDialog> dialog = propertiesDialog_();
  if (!dialog) return;
  dialog::PropertiesValues values;
  values.focalLength = dialog::trackBarPosition(FocalLength());
  values.showConstellations = FSpareFlag;
  values.realSky = FRealSky;
  values.frameRate = static_cast<std::int32_t>(display_.frameRate);
  values.moveText = display_.moveText;
  values.showTime = display_.showTime;
  values.primaryOnly = display_.primaryOnly;
  if (dialog->ShowModal(values, ScreenSaver1_->PropertiesOwner()) != dialog::ModalResult::mrOk) {
    return;
  }
  // OK keeps what the user chose: the next saver run uses it. Only the dialog's values are
  // written, so that the others stay exactly as they were stored.
  objects_.GLCamera1->setFocalLength(static_cast<float>(values.focalLength));
  FSpareFlag = values.showConstellations;
  FRealSky = values.realSky;
  writeDialogSettings(platform_.settings, values.focalLength, values.showConstellations,
                      values.realSky);
  display_.frameRate = static_cast<FrameRateChoice>(
      dialog::choiceIndex(values.frameRate, std::size(dialog::kFrameRateChoices)));
  display_.moveText = values.moveText;
  display_.showTime = values.showTime;
  display_.primaryOnly = values.primaryOnly;
  writeDisplaySettings(platform_.settings, display_);
}

void TForm1::ScreenSaver1CloseQuery(bool& canClose) {
  if (!FPreviewMode) SaveSettings();
  Timer1_->setEnabled(false);
  GLCadencer1_.enabled = false;
  canClose = true;
}

void TForm1::FormCreate() {
  // Two readings of the clock, mixed so that they cannot cancel where both count from boot.
  const auto microseconds = static_cast<std::uint64_t>(platform_.os.highResSeconds() * 1.0e6);
  random_.Seed(static_cast<std::uint32_t>(platform_.os.tickCountMs() * 2654435761u + microseconds +
                                          (microseconds >> 32)));
  FPreviewMode = false;
  FSaverRunning = false;
  if (FHookKeyboard) {
    ScreenSaver1_->Options.include(host::ssoAutoHookKeyboardEvents);
  } else {
    ScreenSaver1_->Options.exclude(host::ssoAutoHookKeyboardEvents);
  }
  FLastRandomIndex = -1;
  platform_.os.enterProgramDirectory();

  // The camera hangs below its pivot, which goes to the first target.
  objects_.GLCamera1->reparentTo(*objects_.GLCameraTarget);
  objects_.GLCamera1->setTargetObject(objects_.GLCameraTarget);
  SelectRandomTarget();

  scene::LoadStarCatalogue(objects_.GLSkyDome1);
  scene::LoadConstellationFigures(objects_.Constellations);

  FSimTime = 0;
  FTimeScale = 1;
  if (FRealSky) {
    // The same clock, counted from the moment it starts at: 0 is 30 December 1899 00:00.
    const double startS = startUnixSeconds_.value_or(platform_.os.utcNowSeconds());
    FSimTime = startS / kSecondsPerDay + kUnixEpochSimDays;
    scene::turnSkyToEcliptic(objects_);
    realSky_.place(SimUnixSeconds());
  }
}

double TForm1::SimUnixSeconds() const { return (FSimTime - kUnixEpochSimDays) * kSecondsPerDay; }

void TForm1::FormShow() {
  if (!FPreviewMode && !ScreenSaver1_->InPreview()) Timer1_->setEnabled(true);
}

int TForm1::Idle() {
  if (!GLCadencer1_.enabled) return platform::Application::kWaitForMessage;
  // Nobody sees a frame on a sleeping display: nothing is stepped or drawn until it wakes, and
  // the cadencer's cap then keeps the pause out of simulated time.
  if (!window_->displayAwake()) return kAsleepLookMs;
  const double now = platform_.os.highResSeconds();
  UpdatePacing(now);
  const double dueSeconds = lastFrameSeconds_ + frameIntervalS_;
  if (now < dueSeconds) {
    // The wait for the next frame makes what the first sight of a body would make (textures,
    // lists), one piece at a time, so that a new target shows without a stall.
    if (window_->makeCurrent() && GLSceneViewer1_->prepareAhead()) return 0;
    return static_cast<int>(std::ceil((dueSeconds - now) * 1000.0));
  }
  lastFrameSeconds_ = now;
  GLCadencer1_.step(now);
  UpdateTextDrift(now);
  UpdateClockText();
  UpdateFrameRateText(now);
  RenderFrame();
  return 0;
}

void TForm1::UpdatePacing(double nowS) {
  // The renderer knows its kind after the first frame: the pace follows at once.
  const bool software = GLSceneViewer1_->softwareRasteriser();
  if (nowS < nextPacingCheckS_ && software == pacedForSoftware_) return;
  nextPacingCheckS_ = nowS + kPacingCheckSeconds;
  pacedForSoftware_ = software;
  const FramePacing pacing = choosePacing(frameRateChoice_, platform_.os.powerFacts(), software,
                                          platform_.os.remoteSession(), runFrameIntervalUs_);
  frameIntervalS_ = pacing.frameIntervalUs * 1.0e-6;
  GLCadencer1_.maxDeltaTimeS = maxStepSecondsFor(pacing.frameIntervalUs);
}

void TForm1::UpdateFrameRateText(double nowS) {
  if (!showFrameRate_) return;
  // Lower left of the primary monitor's view (the one with the HUD), as XScreenSaver's hacks
  // put it; the window's size and the monitors may change at any frame.
  constexpr float kMarginPx = 5;  // as far from the bottom as the HUD is from the top
  const int viewHeightPx =
      monitorViews_.empty() ? window_->clientSize().y : monitorViews_.front().viewport.height();
  const float topPx = static_cast<float>(viewHeightPx) - kMarginPx -
                      static_cast<float>(GLWindowsBitmapFont1_->metrics().cellHeightPx);
  objects_.FrameRateText->setPosition(
      {10.0f + float(textDrift_.xPx), topPx + float(textDrift_.yPx), 0});
  const std::uint64_t frames = GLSceneViewer1_->framesRendered();
  if (frameRateSinceS_ < 0) {
    frameRateSinceS_ = nowS;
    frameRateSinceFrames_ = frames;
    return;
  }
  // Counted over a second, so the figure can be read rather than flicker.
  const double elapsedS = nowS - frameRateSinceS_;
  if (elapsedS < 1.0) return;
  const double rate = static_cast<double>(frames - frameRateSinceFrames_) / elapsedS;
  objects_.FrameRateText->text = formatFrameRateOverlay(static_cast<float>(rate));
  frameRateSinceS_ = nowS;
  frameRateSinceFrames_ = frames;
}

}  // namespace orbelia::form
