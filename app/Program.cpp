// Start-up order: number formatting, the application's title, the main form (whose
// creation runs the mode dispatch), the message loop, and the teardown.
#include "app/Program.h"

#include <clocale>

namespace orbelia::app {

int runProgram(platform::Platform& platform, form::FormServices services) {
  // Every number the saver shows uses a point, whatever the user's locale says.
  std::setlocale(LC_NUMERIC, "C");
  platform.application.setTitle(kApplicationTitle);
  {
    form::TForm1 form(platform, std::move(services));
    platform.application.setMainForm(&form.Window());
    platform.application.run();
    platform.application.setMainForm(nullptr);
  }
  return 0;
}

}  // namespace orbelia::app
