#!/usr/bin/python3
"""Writes the astronomy reference table from PyEphem (Debian's python3-ephem), which the unit
tests hold the saver's ephemeris to. Only the tests use PyEphem; the program never does.

  /usr/bin/python3 tests/astro/make_reference.py > tests/astro/reference.txt
  /usr/bin/python3 tests/astro/make_reference.py --check tests/astro/reference.txt

--check exits 0 when the committed table is what PyEphem gives now, 1 when not, and 77 when
PyEphem cannot be imported (the test is then skipped).

Lines (all angles degrees, J2000; times Unix seconds UTC):
  TIME BODY ra DEG dec DEG km KM      astrometric geocentric place and distance
  TIME MOON pra DEG pdec DEG pkm KM x X y Y z Z
                                      a moon about its planet: the planet's place and distance,
                                      and the moon's offset in the planet's equatorial radii,
                                      x east, y south, z toward the Earth (moments 2000-2040,
                                      which PyEphem's theories of the moons cover)
  TIME Subsolar lat DEG lon DEG       the point under the Sun, longitude east positive
"""
import math
import sys

PLANETS = ['Sun', 'Mercury', 'Venus', 'Moon', 'Mars', 'Jupiter', 'Saturn', 'Uranus', 'Neptune',
           'Pluto']
MOONS = [('Io', 'Jupiter'), ('Europa', 'Jupiter'), ('Ganymede', 'Jupiter'),
         ('Callisto', 'Jupiter'), ('Mimas', 'Saturn'), ('Enceladus', 'Saturn'),
         ('Tethys', 'Saturn'), ('Dione', 'Saturn'), ('Rhea', 'Saturn'), ('Titan', 'Saturn'),
         ('Hyperion', 'Saturn'), ('Iapetus', 'Saturn'), ('Miranda', 'Uranus'),
         ('Ariel', 'Uranus'), ('Umbriel', 'Uranus'), ('Titania', 'Uranus'), ('Oberon', 'Uranus')]
KM_PER_AU = 149597870.7
UNIX_EPOCH_DJD = 25567.5  # PyEphem's dates count days from 1899-12-31 12:00 UTC


def moments():
    """Seventy-one moments from 1900 to 2100, spread over the hours and the seasons."""
    for i in range(71):
        year = 1900 + (200 * i) // 70
        month = 1 + (i * 5) % 12
        day = 1 + (i * 11) % 28
        hour = (i * 7) % 24
        yield '%04d/%02d/%02d %02d:%02d' % (year, month, day, hour, (i * 13) % 60)


def moon_moments():
    """Forty-one moments from 2000 to 2040, none of them the fit's."""
    for i in range(41):
        year = 2000 + i - (1 if i == 40 else 0)
        yield '%04d/%02d/%02d %02d:%02d' % (year, 1 + (i * 7) % 12, 2 + (i * 13) % 26,
                                           (i * 5) % 24, (i * 17) % 60)


def lines(ephem):
    out = []
    for text in moments():
        date = ephem.Date(text)
        unix = round((float(date) - UNIX_EPOCH_DJD) * 86400)
        for name in PLANETS:
            body = getattr(ephem, name)()
            body.compute(date)
            out.append('%d %s ra %.6f dec %.6f km %.0f' % (
                unix, name, math.degrees(body.a_ra), math.degrees(body.a_dec),
                body.earth_distance * KM_PER_AU))
        observer = ephem.Observer()
        observer.lat, observer.lon, observer.elevation, observer.pressure = '0', '0', 0, 0
        observer.date = date
        sun = ephem.Sun()
        sun.compute(observer)
        longitude = math.degrees(ephem.degrees(sun.ra - observer.sidereal_time()).znorm)
        out.append('%d Subsolar lat %.6f lon %.6f' % (unix, math.degrees(sun.dec), longitude))
    for text in moon_moments():
        date = ephem.Date(text)
        unix = round((float(date) - UNIX_EPOCH_DJD) * 86400)
        for name, planet_name in MOONS:
            planet = getattr(ephem, planet_name)()
            planet.compute(date)
            body = getattr(ephem, name)()
            body.compute(date)
            # PyEphem leaves a gap in 2040 where its tables meet: a moon hundreds of radii out.
            if not 0 < math.sqrt(body.x ** 2 + body.y ** 2 + body.z ** 2) < 100:
                continue
            out.append('%d %s pra %.6f pdec %.6f pkm %.0f x %.5f y %.5f z %.5f' % (
                unix, name, math.degrees(planet.a_ra), math.degrees(planet.a_dec),
                planet.earth_distance * KM_PER_AU, body.x, body.y, body.z))
    return out


def main():
    try:
        import ephem
    except ImportError:
        print('PyEphem (python3-ephem) is not importable here; skipped', file=sys.stderr)
        return 77
    text = '\n'.join(lines(ephem)) + '\n'
    if len(sys.argv) == 3 and sys.argv[1] == '--check':
        with open(sys.argv[2]) as committed:
            if committed.read() != text:
                print('%s differs from what PyEphem %s gives; rerun %s' % (
                    sys.argv[2], ephem.__version__, sys.argv[0]), file=sys.stderr)
                return 1
        return 0
    sys.stdout.write(text)
    return 0


if __name__ == '__main__':
    sys.exit(main())
