// TForm1: the main form. It owns the scene, the frame driver, the HUD timer and the
// screensaver component, and carries the handlers of the program's life.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "form/Settings.h"
#include "host/ScreenSaver.h"
#include "platform/Platform.h"

namespace orbelia::form {

// The program's one random generator: Random(n) gives 0..n−1 (0 for n ≤ 0), Random() [0, 1).
class TRandom {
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
  explicit TForm1(platform::Platform& platform);
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  platform::Form& Window() { return *window_; }
  host::TScreenSaver& ScreenSaver1() { return *screenSaver_; }
  platform::Timer& Timer1() { return *timer1_; }
  TRandom& Random() { return random_; }

  // One pass of the frame driver: a step of the animation, then a rendered frame, at most
  // one per frame interval. Answers how long the loop may wait before the next pass (ms).
  int Idle();

  // Handlers bound to the components and the window.
  void ScreenSaver1Preview(platform::WindowHandle previewHwnd);
  void ScreenSaver1Execute();
  void ScreenSaver1CloseQuery(bool& canClose);
  void FormCreate();
  void FormShow();

  // State the tests and the other handlers read.
  bool PreviewMode() const { return FPreviewMode; }
  bool SaverRunning() const { return FSaverRunning; }
  bool ShowHud() const { return FShowHud; }
  bool HookKeyboard() const { return FHookKeyboard; }
  bool SpareFlag() const { return FSpareFlag; }
  bool HudVisible() const { return hudVisible_; }
  bool CadencerEnabled() const { return cadencerEnabled_; }
  float FocalLength() const { return focalLength_; }
  void SetFocalLength(float focalLength);

 private:
  void LoadSettings();
  void SaveSettings();
  void SetHudVisible(bool visible);
  void RenderFrame();

  platform::Platform& platform_;
  std::unique_ptr<platform::Form> window_;

  // Components, in declaration order.
  bool cadencerEnabled_ = true;
  std::unique_ptr<platform::Timer> timer1_;
  std::unique_ptr<host::TScreenSaver> screenSaver_;

  double lastFrameSeconds_ = -1.0e9;
  float focalLength_ = 50.0f;
  bool hudVisible_ = true;
  TRandom random_;

  // The host's flags. The hook and HUD flags start at their defaults here, not in
  // FormCreate, so that what a mode handler loaded survives to be written back.
  bool FPreviewMode = false;
  bool FSaverRunning = false;
  bool FHookKeyboard = false;
  bool FShowHud = true;
  bool FSpareFlag = true;
};

}  // namespace orbelia::form
