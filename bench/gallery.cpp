// orbelia_gallery [--real-sky [--at TIME]] OUT_DIR [WIDTH HEIGHT]: the saver's eleven tour
// targets at one fixed simulated time, each seen from its approach distance with the HUD naming
// it, written as OUT_DIR/NN-Name.ppm (scripts/gallery turns them into the PNGs the README
// shows). With --real-sky the sky is the real one at TIME (ISO 8601 UTC; default now), and
// three more pictures show the Earth's day and night sides and Jupiter with its four moons.
// The main form runs as the program runs it, over the test platform's fakes, through OSMesa.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "astro/Time.h"
#include "engine/gl/GlRenderer.h"
#include "engine/gl/offscreen/OsMesaTarget.h"
#include "form/Motion.h"
#include "form/SScene.h"
#include "tests/unit/FakePlatform.h"

namespace {

using namespace orbelia;
using engine::Vec3d;

// The moment every picture shows: this many simulated hours after the clock's start.
constexpr double kSimulatedHours = 300;
constexpr double kStepS = 0.05;        // the cadencer's longest step
constexpr float kTimeScale = 30;       // the fastest the keys allow: 1.5 hours a step
constexpr int kDefaultWidthPx = 1280;  // a common laptop screen
constexpr int kDefaultHeightPx = 800;

// Where the camera stands for each target, by the target table's index: the angle between
// the Sun and the camera seen from the body (0: the full disc lit), and the camera's height
// above the plane of the orbits, both in degrees. Saturn is seen from high enough for its rings
// to open; the Earth from across the terminator, where its cities light up.
struct Viewpoint {
  double phaseDeg;
  double elevationDeg;
};
// clang-format off
constexpr Viewpoint kViewpoints[] = {
    {0, 15},    // Sun
    {35, 10},   // Mercury
    {35, 10},   // Venus
    {105, 15},  // Earth
    {30, 10},   // Moon
    {30, 10},   // Mars
    {25, 8},    // Jupiter
    {35, 28},   // Saturn
    {30, 15},   // Uranus
    {30, 10},   // Neptune
    {30, 10},   // Pluto
};
// clang-format on
static_assert(std::size(kViewpoints) == std::size(form::kTargets), "one viewpoint a target");

// Turns v about the world's up axis by angleDeg.
Vec3d turnedAboutUp(const Vec3d& v, double angleDeg) {
  const double a = engine::degToRad(angleDeg);
  return {v.x * std::cos(a) + v.z * std::sin(a), v.y, -v.x * std::sin(a) + v.z * std::cos(a)};
}

// The camera's world position for a body: from its centre towards the Sun, turned by the
// phase angle and raised by the elevation, at the given distance.
Vec3d cameraPosition(const engine::Sphere& body, const Viewpoint& view, double distance) {
  const Vec3d centre = body.absolutePositionD();
  Vec3d toSun = -centre;
  toSun.y = 0;
  // The Sun itself is seen from the side the planets start on.
  toSun = engine::length(toSun) > 0 ? engine::normalized(toSun) : Vec3d(0, 0, 1);
  const Vec3d across = turnedAboutUp(toSun, view.phaseDeg);
  const double e = engine::degToRad(view.elevationDeg);
  const Vec3d direction = across * std::cos(e) + Vec3d(0, 1, 0) * std::sin(e);
  return centre + direction * distance;
}

std::string pictureName(std::size_t index, const char* name) {
  char prefix[8];
  std::snprintf(prefix, sizeof prefix, "%02zu-", index);
  return prefix + std::string(name) + ".ppm";
}

// The real sky's extra pictures: a target seen from a viewpoint and distance of their own.
struct ExtraView {
  const char* name;
  std::uint32_t target;
  Viewpoint view;
  double distanceUnits;
};
// clang-format off
constexpr ExtraView kRealSkyViews[] = {
    {"Earth-day", 3, {0, 10}, 0.4},
    {"Earth-night", 3, {180, 10}, 0.4},
    {"Jupiter-moons", 6, {10, 3}, 45},  // Callisto circles 31 units out
};
// clang-format on

struct RealSky {
  bool on = false;
  std::optional<double> atUnixSeconds;
};

int run(const std::filesystem::path& outDir, int widthPx, int heightPx, const RealSky& realSky) {
  engine::OsMesaTarget target(widthPx, heightPx);
  if (!target.valid()) {
    std::fprintf(stderr, "orbelia_gallery: no OSMesa context\n");
    return 1;
  }
  testing::FakePlatform fake;
  fake.os.arguments = {"/s"};
  fake.os.monitorList = {{{0, 0, widthPx, heightPx}, 96, true}};
  form::FormServices services;
  services.renderer = engine::createGlRenderer();
  if (realSky.on) {
    services.overrides.realSky = true;
    services.startUnixSeconds = realSky.atUnixSeconds;
    fake.os.utcSeconds =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  }
  form::TForm1 form(fake.platform, std::move(services));
  fake.lastForm->glSurface = [&target] { return target.makeCurrent(); };
  form.Random().Seed(1);

  // Run the clock to the gallery's moment, then stop it: the pictures show that instant. The
  // real sky shows the moment asked for, placed by one step that moves the clock by nothing.
  form.SetTimeScale(kTimeScale);
  const int steps =
      realSky.on ? 0 : static_cast<int>(std::lround(kSimulatedHours / (kTimeScale * kStepS)));
  for (int i = 0; i < steps; ++i) form.GLCadencer1Progress(kStepS, 0);
  form.SetTimeScale(0);
  if (realSky.on) form.GLCadencer1Progress(kStepS, 0);

  std::filesystem::create_directories(outDir);
  const scene::SolarSystem& objects = form.Objects();
  const std::size_t pictures =
      std::size(form::kTargets) + (realSky.on ? std::size(kRealSkyViews) : 0);
  for (std::size_t i = 0; i < pictures; ++i) {
    const bool extra = i >= std::size(form::kTargets);
    const ExtraView* more = extra ? &kRealSkyViews[i - std::size(form::kTargets)] : nullptr;
    const std::uint32_t index = extra ? more->target : static_cast<std::uint32_t>(i);
    form.SelectTarget(index);
    const engine::Sphere& body = *(objects.*form::kTargets[index].body);
    objects.GLCamera1->setAbsolutePosition(
        extra ? cameraPosition(body, more->view, more->distanceUnits)
              : cameraPosition(body, kViewpoints[i], form.ApproachDistance()));
    form.Timer1Timer();  // the HUD names the target and its distance
    if (!target.makeCurrent()) return 1;
    form.GLSceneViewer1().render(widthPx, heightPx);
    target.finish();
    const std::filesystem::path path =
        outDir / pictureName(i, extra ? more->name : form::kTargets[i].name);
    if (!target.writePpm(path.string())) {
      std::fprintf(stderr, "orbelia_gallery: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  RealSky realSky;
  std::vector<std::string> arguments(argv + 1, argv + argc);
  while (!arguments.empty() && arguments.front().starts_with("--")) {
    if (arguments.front() == "--real-sky") {
      realSky.on = true;
      arguments.erase(arguments.begin());
    } else if (arguments.front() == "--at" && arguments.size() > 1) {
      realSky.atUnixSeconds = astro::parseIso8601Utc(arguments[1]);
      if (!realSky.atUnixSeconds) {
        std::fprintf(stderr,
                     "orbelia_gallery: --at takes a moment in UTC such as "
                     "2026-12-17T14:00Z, not '%s'\n",
                     arguments[1].c_str());
        return 2;
      }
      realSky.on = true;
      arguments.erase(arguments.begin(), arguments.begin() + 2);
    } else {
      break;
    }
  }
  if (arguments.size() != 1 && arguments.size() != 3) {
    std::fprintf(stderr,
                 "usage: orbelia_gallery [--real-sky [--at TIME]] OUT_DIR [WIDTH HEIGHT]\n");
    return 2;
  }
  const int width = arguments.size() == 3 ? std::atoi(arguments[1].c_str()) : kDefaultWidthPx;
  const int height = arguments.size() == 3 ? std::atoi(arguments[2].c_str()) : kDefaultHeightPx;
  if (width < 16 || height < 16 || width > 8192 || height > 8192) {
    std::fprintf(stderr, "orbelia_gallery: WIDTH and HEIGHT must be 16 to 8192 pixels\n");
    return 2;
  }
  return run(arguments[0], width, height, realSky);
}
