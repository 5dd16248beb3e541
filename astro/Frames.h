// Turns between the frames the ephemerides use: J2000 ecliptic and equatorial, the equator and
// equinox of date (IAU 1976 precession), and sidereal time. Internal to the library.
#pragma once

#include "astro/Ephemeris.h"
#include "astro/Time.h"

namespace orbelia::astro::detail {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kDegToRad = kPi / 180.0;
inline constexpr double kRadToDeg = 180.0 / kPi;

// Julian centuries of TT from J2000.
double centuriesSinceJ2000(double jdTT);
// An angle brought into [0, 360).
double wrapDegrees360(double angleDeg);
// An angle brought into [-180, 180).
double wrapDegrees180(double angleDeg);

Vec3 rotateX(const Vec3& v, double angleRad);
Vec3 rotateZ(const Vec3& v, double angleRad);
double length(const Vec3& v);
Vec3 operator+(const Vec3& a, const Vec3& b);
Vec3 operator-(const Vec3& a, const Vec3& b);
Vec3 operator*(const Vec3& a, double s);
double dot(const Vec3& a, const Vec3& b);
Vec3 cross(const Vec3& a, const Vec3& b);

// A direction from spherical angles (degrees) and back; a zero vector gives 0, 0.
Vec3 fromSpherical(double longitudeDeg, double latitudeDeg, double radius);
void toSpherical(const Vec3& v, double& longitudeDeg, double& latitudeDeg);

// J2000 equatorial -> mean equator and equinox of date, and back.
Vec3 precessEquatorialToDate(const Vec3& j2000, double jdTT);
Vec3 precessEquatorialToJ2000(const Vec3& ofDate, double jdTT);
// Mean obliquity of the ecliptic of date, degrees.
double meanObliquityDeg(double jdTT);

// Greenwich mean sidereal time, degrees 0..360, of a UT Julian date.
double greenwichMeanSiderealDeg(double jdUt);

}  // namespace orbelia::astro::detail
