// The Linux program entry: reads XScreenSaver-style options, opens the X11 backend and runs
// the same program as the Windows saver.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "app/Program.h"
#include "app/x11/CommandLine.h"
#include "astro/Ephemeris.h"
#include "engine/gl/GlRenderer.h"
#include "platform/x11/X11Backend.h"

namespace {

// Exit codes: 0 done, 1 the display or the window could not be used, 2 a bad command line.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

}  // namespace

int main(int argc, char** argv) {
  using orbelia::app::x11::LaunchRequest;
  // The clock line writes the time as the user's locale does; numbers stay locale-free.
  std::setlocale(LC_TIME, "");
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  LaunchRequest request =
      orbelia::app::x11::parseCommandLine(arguments, std::getenv("XSCREENSAVER_WINDOW"));
  switch (request.action) {
    case LaunchRequest::Action::showHelp:
      std::fputs(orbelia::app::x11::usageText().c_str(), stdout);
      return 0;
    case LaunchRequest::Action::showVersion:
      std::fputs(orbelia::app::x11::versionText().c_str(), stdout);
      return 0;
    case LaunchRequest::Action::printEphemeris:
      for (const std::string& line :
           orbelia::astro::ephemerisReport(request.ephemerisUnixSeconds)) {
        std::printf("%s\n", line.c_str());
      }
      return 0;
    case LaunchRequest::Action::fail:
      std::fprintf(stderr, "orbelia: %s\nTry 'orbelia --help' for the options.\n",
                   request.error.c_str());
      return kExitUsage;
    case LaunchRequest::Action::run:
      break;
  }

  try {
    std::string error;
    auto backend = orbelia::platform::x11::X11Backend::open(std::move(request.options), error);
    if (!backend) {
      std::fprintf(stderr, "orbelia: %s\n", error.c_str());
      return kExitFailure;
    }
    orbelia::form::FormServices services;
    services.renderer = orbelia::engine::createGlRenderer();
    services.overrides = request.run.overrides;
    services.startUnixSeconds = request.run.startUnixSeconds;
    services.frameIntervalUs = request.run.delayUs;
    services.showFrameRate = request.run.showFrameRate;
    return orbelia::app::runProgram(backend->platform(), std::move(services));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "orbelia: %s\n", error.what());
    return kExitFailure;
  }
}
