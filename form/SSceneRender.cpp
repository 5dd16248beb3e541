// Drawing a frame into the form's GL surface.
#include "engine/Viewer.h"
#include "form/SScene.h"

namespace orbelia::form {

void TForm1::RenderFrame() {
  if (!window_->makeCurrent()) return;
  const platform::Point size = window_->clientSize();
  GLSceneViewer1_->render(size.x, size.y);
  window_->swapBuffers();
}

}  // namespace orbelia::form
