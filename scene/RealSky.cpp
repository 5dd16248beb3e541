// Placing the scene's bodies from the ephemeris, and turning the star dome to match.
#include "scene/RealSky.h"

#include <cmath>

#include "astro/Time.h"

namespace orbelia::scene {
namespace {

bool finite(const engine::Vec3d& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The turn from one prime meridian angle to the next, the short way round: a step of the
// clock never turns a body by half a revolution or more.
double shortTurnDeg(double fromDeg, double toDeg) {
  const double turn = std::fmod(toDeg - fromDeg, 360.0);
  if (turn > 180) return turn - 360;
  if (turn <= -180) return turn + 360;
  return turn;
}

}  // namespace

engine::Vec3d sceneFromEcliptic(const astro::Vec3& ecliptic) {
  return {ecliptic.x, ecliptic.z, -ecliptic.y};
}

engine::Vec3d sceneFromEquatorial(const astro::Vec3& equatorial) {
  return sceneFromEcliptic(astro::equatorialToEcliptic(equatorial));
}

void turnSkyToEcliptic(const SolarSystem& s) {
  // The dome's local axes are the catalogue's: x to RA 0, y to RA 90°, z to the north pole.
  engine::Placement placement = s.GLSkyDome1->placement();
  placement.up = sceneFromEquatorial({0, 1, 0});
  placement.direction = sceneFromEquatorial({0, 0, 1});
  s.GLSkyDome1->setPlacement(placement);
}

double terrestrialJd(double unixSecondsUtc) {
  return astro::terrestrialTimeJd(astro::julianDateUtc(unixSecondsUtc));
}

void RealSkyPlacer::place(double unixSecondsUtc) {
  const double jd = terrestrialJd(unixSecondsUtc);
  for (std::size_t i = 0; i < kRealBodyCount; ++i) {
    const RealBodyRow& row = kRealBodies[i];
    engine::Sphere& body = *(s_.*row.body);
    // Rows come parents first, so a moon's planet already stands where it belongs.
    const engine::Matrix4d toParent = body.parent()->absoluteMatrix().affineInverse();
    engine::Placement placement = body.placement();
    if (row.placed && astro::hasRealElements(row.real)) {
      const bool moon = astro::isMoon(row.real);
      const astro::Vec3 km =
          moon ? astro::satelliteOffsetKm(row.real, jd) : astro::heliocentricKm(row.real, jd);
      const engine::Vec3d world = sceneFromEcliptic(km) / kKmPerSceneUnit;
      // A moon's offset is from its planet, which is its parent's origin.
      const engine::Vec3d local =
          moon ? toParent.transformVector(world) : toParent.transformPoint(world);
      if (finite(local)) placement.position = local;
    }
    spinDeg_[i] = 0;
    if (row.oriented) {
      const astro::Orientation o = astro::orientation(row.real, jd);
      // The maps put longitude 0 on the sphere's +Z and grow eastwards towards +X, which is
      // counter-clockwise about the pole: the body's Direction is its prime meridian.
      const engine::Vec3d up =
          normalized(toParent.transformVector(sceneFromEcliptic(astro::poleEcliptic(o))));
      const engine::Vec3d direction =
          normalized(toParent.transformVector(sceneFromEcliptic(astro::primeMeridianEcliptic(o))));
      if (finite(up) && finite(direction) && std::isfinite(o.primeMeridianDeg)) {
        placement.up = up;
        placement.direction = direction;
        if (placedBefore_) spinDeg_[i] = -shortTurnDeg(primeMeridianDeg_[i], o.primeMeridianDeg);
        primeMeridianDeg_[i] = o.primeMeridianDeg;
      }
    }
    body.setPlacement(placement);
  }
  placedBefore_ = true;
}

bool movedByRealSky(SphereField body) {
  for (const RealBodyRow& row : kRealBodies) {
    if (row.body == body) return row.oriented || (row.placed && astro::hasRealElements(row.real));
  }
  return false;
}

double RealSkyPlacer::spinSinceLastDeg(const engine::Sphere* body) const {
  for (std::size_t i = 0; i < kRealBodyCount; ++i) {
    if (s_.*kRealBodies[i].body == body) return spinDeg_[i];
  }
  return 0;
}

}  // namespace orbelia::scene
