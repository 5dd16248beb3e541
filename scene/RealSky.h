// The real sky: the scene's bodies placed and turned as they stand at a moment, and the star
// dome turned so that the scene's ecliptic meets the catalogue's equator.
//
// Frames: the scene's XZ plane is the ecliptic of J2000 and +Y its north pole; the J2000
// equinox lies on +X, so ecliptic longitude 90° lies on -Z. The planets revolve about +Y
// counter-clockwise seen from above, as the model's circles do.
#pragma once

#include <array>

#include "astro/Ephemeris.h"
#include "engine/Math.h"
#include "scene/SolarSystem.h"

namespace orbelia::scene {

inline constexpr double kKmPerSceneUnit = 60000.0;

// A J2000 ecliptic vector in scene axes (lengths unchanged).
engine::Vec3d sceneFromEcliptic(const astro::Vec3& ecliptic);
// A J2000 equatorial vector (as the star catalogue's RA and Dec give it) in scene axes.
engine::Vec3d sceneFromEquatorial(const astro::Vec3& equatorial);

// How a body of the scene is moved by real elements: its place, its turn, or both.
struct RealBodyRow {
  SphereField body;
  astro::Body real;
  // Position from the ephemeris (planets about the Sun, moons about their planet), where the
  // astronomy has elements for the body.
  bool placed;
  bool oriented;  // pole and prime meridian from the rotation elements
};

// clang-format off
inline constexpr RealBodyRow kRealBodies[] = {
    {&SolarSystem::GLSun, astro::Body::Sun, false, true},
    {&SolarSystem::GLMercury, astro::Body::Mercury, true, true},
    {&SolarSystem::GLVenus, astro::Body::Venus, true, true},
    {&SolarSystem::GLEarth, astro::Body::Earth, true, true},
    {&SolarSystem::GLMoon, astro::Body::Moon, true, true},
    {&SolarSystem::GLMars, astro::Body::Mars, true, true},
    {&SolarSystem::GLJupiter, astro::Body::Jupiter, true, true},
    {&SolarSystem::GLIo, astro::Body::Io, true, false},
    {&SolarSystem::GLEuropa, astro::Body::Europa, true, false},
    {&SolarSystem::GLGanimede, astro::Body::Ganymede, true, false},
    {&SolarSystem::GLCallisto, astro::Body::Callisto, true, false},
    {&SolarSystem::GLSaturn, astro::Body::Saturn, true, true},
    {&SolarSystem::GLMimas, astro::Body::Mimas, true, false},
    {&SolarSystem::GLEnceladus, astro::Body::Enceladus, true, false},
    {&SolarSystem::GLTethys, astro::Body::Tethys, true, false},
    {&SolarSystem::GLDione, astro::Body::Dione, true, false},
    {&SolarSystem::GLRhea, astro::Body::Rhea, true, false},
    {&SolarSystem::GLTitan, astro::Body::Titan, true, false},
    {&SolarSystem::GLHyperion, astro::Body::Hyperion, true, false},
    {&SolarSystem::GLIapetus, astro::Body::Iapetus, true, false},
    {&SolarSystem::GLUran, astro::Body::Uranus, true, true},
    {&SolarSystem::GLMiranda, astro::Body::Miranda, true, false},
    {&SolarSystem::GLAriel, astro::Body::Ariel, true, false},
    {&SolarSystem::GLUmbriel, astro::Body::Umbriel, true, false},
    {&SolarSystem::GLTitania, astro::Body::Titania, true, false},
    {&SolarSystem::GLOberon, astro::Body::Oberon, true, false},
    {&SolarSystem::GLNeptun, astro::Body::Neptune, true, true},
    {&SolarSystem::GLPluton, astro::Body::Pluto, true, true},
};
// clang-format on
inline constexpr std::size_t kRealBodyCount = std::size(kRealBodies);

// Whether the real sky places or turns the body; the others keep the model's own motion.
bool movedByRealSky(SphereField body);

// Turns the star dome (and the figures with it) so that each star's RA and Dec land where the
// real sky's frame puts them.
void turnSkyToEcliptic(const SolarSystem& s);

// The Julian date (TT) of a moment in Unix seconds (UTC).
double terrestrialJd(double unixSecondsUtc);

class RealSkyPlacer {
 public:
  explicit RealSkyPlacer(const SolarSystem& s) : s_(s) {}

  // Places and turns every body of kRealBodies for the moment. Each body's turn about its own
  // axis since the previous call is kept for spinSinceLastDeg.
  void place(double unixSecondsUtc);
  // How far the body turned about its axis in the last place() (degrees, SpinAboutUp's sense:
  // negative is counter-clockwise seen from the pole); 0 for a body not turned here or on the
  // first call.
  double spinSinceLastDeg(const engine::Sphere* body) const;

 private:
  const SolarSystem& s_;
  std::array<double, kRealBodyCount> primeMeridianDeg_{};
  std::array<double, kRealBodyCount> spinDeg_{};
  bool placedBefore_ = false;
};

}  // namespace orbelia::scene
