// Drawing a frame into the form's GL surface.
#ifdef _WIN32
#include <windows.h>
#endif
#include <GL/gl.h>

#include "form/SScene.h"

namespace orbelia::form {

void TForm1::RenderFrame() {
  if (!window_->makeCurrent()) return;
  const platform::Point size = window_->clientSize();
  glViewport(0, 0, size.x, size.y);
  // The sky's dark blue at the horizon.
  glClearColor(0.0f, 0.0f, 0.502f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  window_->swapBuffers();
}

}  // namespace orbelia::form
