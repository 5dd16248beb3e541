// Win32 message loop: PeekMessage so that onIdle (one frame) runs whenever the queue is
// empty; between frames it sleeps until a message arrives or onIdle's wait runs out.
#include "platform/win32/Win32Application.h"

#include "platform/HandlerGuard.h"

#include <windows.h>

namespace orbelia::platform::win32 {
namespace {

// What one look at the queue found: nothing, a message (now dispatched) or the quit message.
enum class Pumped { none, message, quit };

Pumped pumpOne() {
  MSG message{};
  if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return Pumped::none;
  if (message.message == WM_QUIT) return Pumped::quit;
  TranslateMessage(&message);
  DispatchMessageA(&message);
  return Pumped::message;
}

// Sleeps until a message arrives or waitMs passes (0: not at all; kWaitForMessage: no limit).
void waitForMessage(int waitMs) {
  if (waitMs == 0) return;
  const DWORD timeoutMs = waitMs < 0 ? INFINITE : static_cast<DWORD>(waitMs);
  // MWMO_INPUTAVAILABLE: also wake for input that arrived before the call.
  MsgWaitForMultipleObjectsEx(0, nullptr, timeoutMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

}  // namespace

void Win32Application::run() {
  // An end requested while the form was being created (a refused start, the dialog
  // modes) ends the program without the form ever appearing.
  if (terminated_) return;
  if (showMainForm_ && mainForm_ != nullptr) mainForm_->setVisible(true);
  FailedFramePause pause;
  while (!terminated_) {
    switch (pumpOne()) {
      case Pumped::quit:
        terminated_ = true;
        break;
      case Pumped::message:
        break;
      case Pumped::none: {
        if (const int pauseMs = pause.remainingMs(); pauseMs > 0) {
          waitForMessage(pauseMs);
          break;
        }
        int idleWaitMs = kWaitForMessage;
        const bool completed = !onIdle || callGuarded("frame", [&] { idleWaitMs = onIdle(); });
        pause.frameEnded(completed);
        waitForMessage(completed ? idleWaitMs : kFailedFrameRetryMs);
        break;
      }
    }
  }
}

void Win32Application::processMessages() {
  while (!terminated_) {
    const Pumped pumped = pumpOne();
    if (pumped == Pumped::none) return;
    if (pumped == Pumped::quit) terminated_ = true;
  }
}

void Win32Application::terminate() {
  if (!terminated_) PostQuitMessage(0);
  terminated_ = true;
}

void Win32Application::formDestroyed(const Form& form) {
  if (&form == mainForm_) terminate();
}

}  // namespace orbelia::platform::win32
