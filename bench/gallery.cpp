// orbelia_gallery [--real-sky [--at TIME]] OUT_DIR [WIDTH HEIGHT]: the saver's eleven tour
// targets at one fixed simulated time, each seen from its approach distance with the HUD naming
// it, written as OUT_DIR/NN-Name.ppm (scripts/gallery turns them into the PNGs the README
// shows). With --real-sky the sky is the real one at TIME (ISO 8601 UTC; default now), and
// three more pictures show the Earth's day and night sides and Jupiter with its four moons.
// The main form runs as the program runs it, over the test platform's fakes, through OSMesa.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "astro/Time.h"
#include "engine/Camera.h"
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

// The real sky's extra pictures: a target seen from a viewpoint and distance of their own, or
// (no distance) framed with its moons by frameWithMoons.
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
    {"Jupiter-moons", 6, {}, 0},
};
// clang-format on
constexpr engine::Sphere* scene::SolarSystem::*kGalileanMoons[] = {
    &scene::SolarSystem::GLIo, &scene::SolarSystem::GLEuropa, &scene::SolarSystem::GLGanimede,
    &scene::SolarSystem::GLCallisto};

// A shot of a planet and its moons: where the camera stands, what it aims at, its lens.
struct MoonShot {
  Vec3d cameraPosition;
  Vec3d aimPoint;
  float focalLength = 0;
  double pixelsPerUnit = 0;
};

// Seen whole from any side the moons are specks: Callisto circles 31 units out, Europa is 0.05
// across, so at full width a 1280-pixel frame makes Europa one pixel. Seen along the line they
// happen to lie on, the same moons crowd into a far smaller patch of sky, and from nearer by
// the far ones crowd in more. This searches the lit side, from several distances, for the place
// that shows the smallest moon largest, every disc apart from the others, and the long lens
// that fills the frame with them.
std::optional<MoonShot> frameWithMoons(const engine::Sphere& planet,
                                       std::span<const engine::Sphere* const> moons, int widthPx,
                                       int heightPx) {
  constexpr double kMarginShare = 0.08;  // of each side, clear of the HUD's corner
  constexpr double kGapPx = 10;          // between any two discs
  constexpr double kMaxPhaseDeg = 60;    // the moons' lit side towards the camera
  constexpr double kStepDeg = 0.5;
  // The camera's distance from the planet, in widths of the outermost orbit.
  constexpr double kDistancesInOrbits[] = {1.5, 2, 3, 5, 10};

  struct Disc {
    Vec3d centre;  // from the planet's centre
    double radius;
  };
  std::vector<Disc> discs = {{{0, 0, 0}, planet.radius()}};
  double orbitUnits = 0;
  for (const engine::Sphere* moon : moons) {
    discs.push_back({moon->absolutePositionD() - planet.absolutePositionD(), moon->radius()});
    orbitUnits = std::max(orbitUnits, engine::length(discs.back().centre));
  }
  const Vec3d toSun = engine::normalized(-planet.absolutePositionD());
  const double usableWidthPx = widthPx * (1 - 2 * kMarginShare);
  const double usableHeightPx = heightPx * (1 - 2 * kMarginShare);

  std::optional<MoonShot> best;
  double bestSmallestPx = 0;
  std::vector<Disc> flat(discs.size());  // x, y on the plane one unit before the eye; radius
  for (const double orbits : kDistancesInOrbits) {
    const double distance = orbits * orbitUnits;
    for (double elevationDeg = -60; elevationDeg <= 60; elevationDeg += kStepDeg) {
      for (double azimuthDeg = 0; azimuthDeg < 360; azimuthDeg += kStepDeg) {
        const double e = engine::degToRad(elevationDeg), a = engine::degToRad(azimuthDeg);
        // From the planet towards the camera; the camera keeps the world's up, as it always
        // does.
        const Vec3d back(std::cos(e) * std::cos(a), std::sin(e), std::cos(e) * std::sin(a));
        if (engine::radToDeg(std::acos(std::clamp(engine::dot(back, toSun), -1.0, 1.0))) >
            kMaxPhaseDeg)
          continue;
        const Vec3d right = engine::normalized(engine::cross(-back, Vec3d(0, 1, 0)));
        const Vec3d up = engine::cross(right, -back);
        double lowX = 1e300, highX = -1e300, lowY = 1e300, highY = -1e300;
        bool inFront = true;
        for (std::size_t i = 0; i < discs.size() && inFront; ++i) {
          const Vec3d fromEye = discs[i].centre - back * distance;
          const double depth = -engine::dot(fromEye, back);
          inFront = depth > 2 * discs[i].radius;
          flat[i] = {{engine::dot(fromEye, right) / depth, engine::dot(fromEye, up) / depth, 0},
                     discs[i].radius / depth};
          lowX = std::min(lowX, flat[i].centre.x - flat[i].radius);
          highX = std::max(highX, flat[i].centre.x + flat[i].radius);
          lowY = std::min(lowY, flat[i].centre.y - flat[i].radius);
          highY = std::max(highY, flat[i].centre.y + flat[i].radius);
        }
        if (!inFront) continue;
        const double pixelsPerSlope =
            std::min(usableWidthPx / (highX - lowX), usableHeightPx / (highY - lowY));
        double smallestPx = 1e300;
        for (std::size_t i = 1; i < flat.size(); ++i)
          smallestPx = std::min(smallestPx, 2 * flat[i].radius * pixelsPerSlope);
        if (smallestPx <= bestSmallestPx) continue;
        bool apart = true;
        for (std::size_t i = 0; i < flat.size() && apart; ++i)
          for (std::size_t j = i + 1; j < flat.size() && apart; ++j)
            apart = engine::length(flat[i].centre - flat[j].centre) * pixelsPerSlope >=
                    (flat[i].radius + flat[j].radius) * pixelsPerSlope + kGapPx;
        if (!apart) continue;
        // Aimed at the middle of the frame, at the planet's depth.
        const Vec3d eye = planet.absolutePositionD() + back * distance;
        const Vec3d middle =
            engine::normalized(-back + right * ((lowX + highX) / 2) + up * ((lowY + highY) / 2));
        // A lens of f millimetres shows f × 2 × 96 / 25.4 pixels per unit at one unit away.
        const double focal = pixelsPerSlope * 25.4 / (2 * engine::Camera::kPixelsPerInch);
        best = MoonShot{eye, eye + middle * distance, static_cast<float>(focal), pixelsPerSlope};
        bestSmallestPx = smallestPx;
      }
    }
  }
  return best;
}

// Where each moon of the shot lands and how wide it is, to hold the picture against.
void printMoonPlaces(const engine::Camera& camera, int widthPx, int heightPx,
                     const scene::SolarSystem& objects) {
  const engine::Frustum frustum = camera.frustum(widthPx, heightPx);
  const engine::Matrix4d view = camera.viewMatrix();
  for (auto field : kGalileanMoons) {
    const engine::Sphere& moon = *(objects.*field);
    const Vec3d eye = view.transformPoint(moon.absolutePositionD());
    double xPx = 0, yPx = 0, edgeXPx = 0, edgeYPx = 0;
    if (!engine::projectToView(frustum, widthPx, heightPx, eye, xPx, yPx) ||
        !engine::projectToView(frustum, widthPx, heightPx, eye + Vec3d(moon.radius(), 0, 0),
                               edgeXPx, edgeYPx))
      continue;
    std::printf("%s at %.0f, %.0f px, %.1f px across\n", moon.name().c_str(), xPx, yPx,
                2 * std::abs(edgeXPx - xPx));
  }
}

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
    std::optional<MoonShot> shot;
    if (extra && more->distanceUnits == 0) {
      std::vector<const engine::Sphere*> moons;
      for (auto moon : kGalileanMoons) moons.push_back(objects.*moon);
      shot = frameWithMoons(body, moons, widthPx, heightPx);
      if (!shot) {
        std::fprintf(stderr, "orbelia_gallery: no view shows %s's moons apart\n", more->name);
        return 1;
      }
    }
    objects.GLCamera1->setAbsolutePosition(
        shot    ? shot->cameraPosition
        : extra ? cameraPosition(body, more->view, more->distanceUnits)
                : cameraPosition(body, kViewpoints[i], form.ApproachDistance()));
    form.Timer1Timer();  // the HUD names the target and its distance
    const float focalLength = objects.GLCamera1->focalLength();
    if (shot) {
      // The HUD keeps the distance to the planet; the camera aims at the middle of the group.
      objects.GLCameraTarget->setAbsolutePosition(shot->aimPoint);
      objects.GLCamera1->setAbsolutePosition(shot->cameraPosition);
      objects.GLCamera1->setFocalLength(shot->focalLength);
      printMoonPlaces(*objects.GLCamera1, widthPx, heightPx, objects);
    }
    if (!target.makeCurrent()) return 1;
    form.GLSceneViewer1().render(widthPx, heightPx);
    target.finish();
    objects.GLCamera1->setFocalLength(focalLength);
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
