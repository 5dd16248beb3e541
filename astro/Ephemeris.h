// Where the Sun, planets, Pluto, the Moon and the moons that ephemerides follow stand at a
// moment, how their poles point and turn, and the report `orbelia -ephemeris TIME` prints.
// Kilometres, degrees and Julian dates (TT) throughout; double precision; never NaN for a finite
// date (accuracy fades outside 1900-2100, nothing breaks).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orbelia::astro {

// Cartesian km (or a unit direction). J2000 ecliptic axes unless a function says otherwise:
// x toward the J2000 equinox, z toward the ecliptic's north pole.
struct Vec3 {
  double x = 0, y = 0, z = 0;
};

// Every body that real elements move, in the scene's order.
enum class Body {
  Sun,
  Mercury,
  Venus,
  Earth,
  Moon,
  Mars,
  Jupiter,
  Io,
  Europa,
  Ganymede,
  Callisto,
  Saturn,
  Mimas,
  Enceladus,
  Tethys,
  Dione,
  Rhea,
  Titan,
  Hyperion,
  Iapetus,
  Uranus,
  Miranda,
  Ariel,
  Umbriel,
  Titania,
  Oberon,
  Neptune,
  Pluto,
};
inline constexpr int kBodyCount = 28;

// The bodies in enum order, for loops.
const std::array<Body, kBodyCount>& allBodies();
// "Sun", "Mercury", ..., "Ganymede", "Oberon": the names the ephemeris report prints.
std::string_view bodyName(Body body);
std::optional<Body> bodyFromName(std::string_view name);
// The body a moon turns about (the Earth for the Moon); the Sun for a planet, Pluto and the Sun.
Body parentOf(Body body);
// A moon of a planet (the Moon included).
bool isMoon(Body body);
// Whether this library moves the body with real elements: the Sun, planets, Pluto, the Moon and
// the moons it follows so far. Others keep the scene's own circular motion; their
// satelliteOffsetKm is the zero vector and the ephemeris report leaves them out.
bool hasRealElements(Body body);

inline constexpr double kKmPerAu = 149597870.7;
inline constexpr double kObliquityJ2000Deg = 23.4392911;

// Heliocentric position of a planet (VSOP87, truncated) or Pluto (JPL's approximate elements),
// J2000 ecliptic, km. The Sun gives the origin; a moon gives its planet's position plus its
// offset (the Moon: the Earth's centre plus geocentricMoonKm).
Vec3 heliocentricKm(Body body, double jdTT);

// The Moon from the Earth's centre: a short lunar series, J2000 ecliptic, km.
Vec3 geocentricMoonKm(double jdTT);

// A moon from its planet's centre, J2000 ecliptic, km (the Moon: geocentricMoonKm; not a moon:
// the zero vector).
Vec3 satelliteOffsetKm(Body moon, double jdTT);

// Direction and distance of a body from the Earth's centre as seen at jdTT: corrected for the
// light's travel time (astrometric), J2000 equatorial.
struct SkyPosition {
  double rightAscensionDeg = 0;  // 0..360
  double declinationDeg = 0;     // -90..90
  double distanceKm = 0;
};
SkyPosition geocentricSkyPosition(Body body, double jdTT);

// A body's north pole (ICRF/J2000 equatorial right ascension and declination) and its prime
// meridian's angle W east along the equator from the node of that equator on the J2000
// equator (IAU working group on cartographic coordinates and rotational elements). W runs
// 0..360. Defined for the Sun, every planet, Pluto and the Moon; for the other moons their
// planet's pole with W = 0 (they keep the near side by orbit, not by this).
struct Orientation {
  double poleRaDeg = 0;
  double poleDecDeg = 90;
  double primeMeridianDeg = 0;
};
Orientation orientation(Body body, double jdTT);

// The unit vector of a pole in J2000 ecliptic axes, and a body-fixed axis turned by W: the
// prime meridian's direction on the equator (x of the body's frame) and the pole (z).
Vec3 poleEcliptic(const Orientation& o);
Vec3 primeMeridianEcliptic(const Orientation& o);

// J2000 ecliptic <-> J2000 equatorial (a turn by kObliquityJ2000Deg about x).
Vec3 eclipticToEquatorial(const Vec3& v);
Vec3 equatorialToEcliptic(const Vec3& v);

// Where the Sun stands overhead: geographic latitude, longitude east positive in -180..180.
struct GeoPoint {
  double latitudeDeg = 0;
  double longitudeDeg = 0;
};
GeoPoint subsolarPoint(double unixSecondsUtc);

// The lines `orbelia -ephemeris TIME` prints: one per body moved with real elements except the
// Earth ("Mars ra 123.456789 dec -12.345678 km 123456789"; right ascension and declination from
// the Earth's centre, J2000, degrees; distance from the Earth's centre), then
// "Subsolar lat 12.345678 lon -123.456789". "." always, whatever the locale.
std::vector<std::string> ephemerisReport(double unixSecondsUtc);

}  // namespace orbelia::astro
