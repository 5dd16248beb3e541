// TForm1's life: creation order, the mode handlers, the close request and the settings.
#include "form/SScene.h"

#include <cmath>

namespace orbelia::form {
namespace {

constexpr const char* kFormCaption = "Orbelia Screensaver";
constexpr const char* kAboutString = "Orbelia Screensaver";
// The form as designed: outer size 544 × 375 at (192, 107).
constexpr platform::Rect kDesignedBounds{192, 107, 192 + 544, 107 + 375};
// Frames are paced at the display's usual 60 Hz: more would only burn the user's CPU.
constexpr double kFrameIntervalSeconds = 1.0 / 60.0;

}  // namespace

std::int32_t TRandom::Random(std::int32_t n) {
  if (n <= 0) return 0;
  return std::uniform_int_distribution<std::int32_t>(0, n - 1)(engine_);
}

double TRandom::Random() { return std::generate_canonical<double, 53>(engine_); }

TForm1::TForm1(platform::Platform& platform) : platform_(platform) {
  // The components, with their designed settings, in declaration order.
  window_ = platform_.createForm();
  window_->setCaption(kFormCaption);
  window_->setBounds(kDesignedBounds);
  window_->setKeyPreview(false);
  window_->onShow = [this] { FormShow(); };

  timer1_ = platform_.os.createTimer();
  timer1_->setIntervalMs(1000);
  timer1_->setEnabled(false);

  screenSaver_ = std::make_unique<host::TScreenSaver>(platform_, *window_);
  screenSaver_->Options = {host::ssoAutoAdjustFormProperties,
                           host::ssoEnhancedMouseMoveDetection};
  screenSaver_->AboutString = kAboutString;
  screenSaver_->OnExecute = [this] { ScreenSaver1Execute(); };
  screenSaver_->OnPreview = [this](platform::WindowHandle h) { ScreenSaver1Preview(h); };
  screenSaver_->OnCloseQuery = [this](bool& canClose) { ScreenSaver1CloseQuery(canClose); };

  platform_.application.onIdle = [this] { return Idle(); };

  // End-of-loading notifications in declaration order; only the screensaver acts on it.
  screenSaver_->Loaded();

  FormCreate();
}

TForm1::~TForm1() { platform_.application.onIdle = nullptr; }

void TForm1::SetFocalLength(float focalLength) {
  // The camera has no use for a focal length that is not positive.
  focalLength_ = (std::isnan(focalLength) || focalLength <= 0) ? 1.0f : focalLength;
}

void TForm1::SetHudVisible(bool visible) { hudVisible_ = visible; }

void TForm1::LoadSettings() {
  const TStoredSettings stored = ReadStoredSettings(platform_.settings);
  FHookKeyboard = stored.hookKeyboard;
  FShowHud = stored.showHud;
  FSpareFlag = stored.spareFlag;
  SetFocalLength(static_cast<float>(stored.focalLength));
}

void TForm1::SaveSettings() {
  TStoredSettings stored;
  stored.focalLength = static_cast<double>(focalLength_);
  stored.hookKeyboard = FHookKeyboard;
  stored.showHud = FShowHud;
  stored.spareFlag = FSpareFlag;
  // A failed write must not keep the saver up: the close goes on regardless.
  WriteStoredSettings(platform_.settings, stored);
}

void TForm1::ScreenSaver1Execute() {
  LoadSettings();
  FSaverRunning = true;
  SetHudVisible(FShowHud);
}

void TForm1::ScreenSaver1Preview(platform::WindowHandle) {
  LoadSettings();
  FPreviewMode = true;
  SetHudVisible(false);
}

void TForm1::ScreenSaver1CloseQuery(bool& canClose) {
  if (!FPreviewMode) SaveSettings();
  timer1_->setEnabled(false);
  cadencerEnabled_ = false;
  canClose = true;
}

void TForm1::FormCreate() {
  random_.Seed(static_cast<std::uint32_t>(platform_.os.highResSeconds() * 1000.0) ^
               platform_.os.tickCountMs());
  FPreviewMode = false;
  FSaverRunning = false;
  if (FHookKeyboard) {
    screenSaver_->Options.include(host::ssoAutoHookKeyboardEvents);
  } else {
    screenSaver_->Options.exclude(host::ssoAutoHookKeyboardEvents);
  }
  platform_.os.enterProgramDirectory();
}

void TForm1::FormShow() {
  if (!FPreviewMode && !screenSaver_->InPreview()) timer1_->setEnabled(true);
}

int TForm1::Idle() {
  if (!cadencerEnabled_) return platform::Application::kWaitForMessage;
  const double now = platform_.os.highResSeconds();
  const double dueSeconds = lastFrameSeconds_ + kFrameIntervalSeconds;
  if (now < dueSeconds) return static_cast<int>(std::ceil((dueSeconds - now) * 1000.0));
  lastFrameSeconds_ = now;
  RenderFrame();
  return 0;
}

}  // namespace orbelia::form
