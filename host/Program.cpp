// Start-up order: number formatting, the application's title, the main form (whose
// creation runs the mode dispatch), the message loop, and the teardown.
#include "host/Program.h"

#include <clocale>

#include "form/SScene.h"

namespace orbelia::host {

int runProgram(platform::Platform& platform) {
  // Every number the saver shows uses a point, whatever the user's locale says.
  std::setlocale(LC_NUMERIC, "C");
  platform.application.setTitle(kApplicationTitle);
  {
    form::TForm1 form(platform);
    platform.application.setMainForm(&form.Window());
    platform.application.run();
    platform.application.setMainForm(nullptr);
  }
  return 0;
}

}  // namespace orbelia::host
