// The key handler: target keys, time-scale keys and the end request.
#include "form/Keys.h"
#include "form/SScene.h"

namespace orbelia::form {

void TForm1::FormKeyPress(char& key) {
  const KeyCommand command = commandForKey(key);
  switch (command.action) {
    case KeyAction::randomTarget:
      SelectRandomTarget();
      break;
    case KeyAction::faster:
      FTimeScale = stepTimeScale(FTimeScale, +1);
      break;
    case KeyAction::slower:
      FTimeScale = stepTimeScale(FTimeScale, -1);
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
