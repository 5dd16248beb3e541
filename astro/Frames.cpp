// Frame turns: plain rotations, IAU 1976 precession angles and the IAU 1982 sidereal time.
#include "astro/Frames.h"

#include <cmath>

namespace orbelia::astro::detail {

// Turns vectors and angles between the J2000 and of-date frames by chaining elementary rotations.
// The precession angles are polynomials in centuries from J2000, and both precession directions
// draw on the same three, so one undoes the other to rounding. Nothing here keeps state. Rotations
// take radians, while the spherical, obliquity and sidereal functions speak degrees.
double centuriesSinceJ2000(double jdTT) {
  return (jdTT - kJulianDateJ2000) / kDaysPerJulianCentury;
}

double wrapDegrees360(double angleDeg) {
  const double wrapped = std::fmod(angleDeg, 360.0);
  // The negated test catches NaN as well as negatives: -30 becomes 330, while an infinite or NaN
  // angle ends as 0.
  if (!(wrapped >= 0)) return std::isfinite(wrapped) ? wrapped + 360.0 : 0.0;
  return wrapped;
}

double wrapDegrees180(double angleDeg) {
  // The half-turn shift moves the seam: 190 goes to 370, wraps to 10 and ends at -170, and 180
  // itself becomes -180.
  const double wrapped = wrapDegrees360(angleDeg + 180.0) - 180.0;
  return wrapped;
}

Vec3 rotateX(const Vec3& v, double angleRad) {
  const double c = std::cos(angleRad), s = std::sin(angleRad);
  return {v.x, c * v.y - s * v.z, s * v.y + c * v.z};
}

Vec3 rotateZ(const Vec3& v, double angleRad) {
  const double c = std::cos(angleRad), s = std::sin(angleRad);
  return {c * v.x - s * v.y, s * v.x + c * v.y, v.z};
}

// A positive angle turns z toward x.
static Vec3 rotateY(const Vec3& v, double angleRad) {
  const double c = std::cos(angleRad), s = std::sin(angleRad);
  return {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
}

double length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(const Vec3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3 fromSpherical(double longitudeDeg, double latitudeDeg, double radius) {
  const double lon = longitudeDeg * kDegToRad, lat = latitudeDeg * kDegToRad;
  return {radius * std::cos(lat) * std::cos(lon), radius * std::cos(lat) * std::sin(lon),
          radius * std::sin(lat)};
}

void toSpherical(const Vec3& v, double& longitudeDeg, double& latitudeDeg) {
  const double horizontal = std::hypot(v.x, v.y);
  longitudeDeg = wrapDegrees360(std::atan2(v.y, v.x) * kRadToDeg);
  // atan2 of height over horizontal distance needs no unit vector and stays accurate near the
  // poles, where an arcsine loses digits.
  latitudeDeg = std::atan2(v.z, horizontal) * kRadToDeg;
}

namespace {
// zeta, z and theta of IAU 1976 precession from J2000 to a date, radians.
void precessionAngles(double jdTT, double& zetaRad, double& zRad, double& thetaRad) {
  const double t = centuriesSinceJ2000(jdTT);
  constexpr double kArcsecToRad = kDegToRad / 3600.0;
  // Arcseconds in nested form; the outer factor t makes all three angles zero at J2000, so
  // precession is then the identity.
  zetaRad = ((0.017998 * t + 0.30188) * t + 2306.2181) * t * kArcsecToRad;
  zRad = ((0.018203 * t + 1.09468) * t + 2306.2181) * t * kArcsecToRad;
  thetaRad = ((-0.041833 * t - 0.42665) * t + 2004.3109) * t * kArcsecToRad;
}
}  // namespace

Vec3 precessEquatorialToDate(const Vec3& j2000, double jdTT) {
  double zeta, z, theta;
  precessionAngles(jdTT, zeta, z, theta);
  // The innermost turn acts first: zeta, then -theta, then z.
  return rotateZ(rotateY(rotateZ(j2000, zeta), -theta), z);
}

Vec3 precessEquatorialToJ2000(const Vec3& ofDate, double jdTT) {
  double zeta, z, theta;
  precessionAngles(jdTT, zeta, z, theta);
  // Undoing the chain needs both reversed order and opposite signs.
  return rotateZ(rotateY(rotateZ(ofDate, -z), theta), -zeta);
}

double meanObliquityDeg(double jdTT) {
  const double t = centuriesSinceJ2000(jdTT);
  // Only the polynomial is in arcseconds: at t = 1 it takes off about 0.0130 degrees, giving
  // 23.4263.
  return 23.4392911111 + ((0.001813 * t - 0.00059) * t - 46.815) * t / 3600.0;
}

double greenwichMeanSiderealDeg(double jdUt) {
  const double d = jdUt - kJulianDateJ2000;
  const double t = d / kDaysPerJulianCentury;
  // The day count's whole turns are taken out before the product, to keep precision.
  const double turns = std::fmod(d, 1.0) * 360.0 + std::fmod(0.98564736629 * d, 360.0);
  // fmod keeps the sign of d, so dates before J2000 can make this sum negative until the wrap.
  return wrapDegrees360(280.46061837 + turns + (0.000387933 - t / 38710000.0) * t * t);
}

}  // namespace orbelia::astro::detail
