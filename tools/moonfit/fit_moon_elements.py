#!/usr/bin/python3
"""Fits mean elements of the moons that the saver follows to PyEphem's positions (Debian's
python3-ephem) and writes astro/MoonElements.cpp. The program never uses PyEphem; only this
tool and the tests do.

  /usr/bin/python3 tools/moonfit/fit_moon_elements.py astro/MoonElements.cpp

Each moon's orbit (positions from J2000 in TT days, J2000 equatorial axes) is taken as a fixed plane (the mean of its angular momentum's directions),
a mean longitude in that plane that runs at a constant rate, and an equation of the centre
whose periapsis turns at a constant rate (found by a search, the rest by linear least
squares). Samples span FIT_YEARS; the tests hold the result to PyEphem at other moments.
"""
import math
import sys

import ephem

# Moon, planet, planet's equatorial radius as PyEphem measures x, y, z in (km), orbital period
# (days) for the sampling, apsidal rates searched (deg per day).
MOONS = [
    ('Io', 'Jupiter', 71492.0, 1.769), ('Europa', 'Jupiter', 71492.0, 3.551),
    ('Ganymede', 'Jupiter', 71492.0, 7.155), ('Callisto', 'Jupiter', 71492.0, 16.69),
    ('Mimas', 'Saturn', 60268.0, 0.942), ('Enceladus', 'Saturn', 60268.0, 1.370),
    ('Tethys', 'Saturn', 60268.0, 1.888), ('Dione', 'Saturn', 60268.0, 2.737),
    ('Rhea', 'Saturn', 60268.0, 4.518), ('Titan', 'Saturn', 60268.0, 15.945),
    ('Hyperion', 'Saturn', 60268.0, 21.28), ('Iapetus', 'Saturn', 60268.0, 79.33),
    ('Miranda', 'Uranus', 25559.0, 1.413), ('Ariel', 'Uranus', 25559.0, 2.520),
    ('Umbriel', 'Uranus', 25559.0, 4.144), ('Titania', 'Uranus', 25559.0, 8.706),
    ('Oberon', 'Uranus', 25559.0, 13.46),
]
FIT_YEARS = (2000, 2020)
VALIDATION_YEARS = (2020, 2040)
SAMPLES = 400
C_KM_PER_DAY = 299792.458 * 86400
DJD_J2000 = 36525.0  # PyEphem's day count of 2000-01-01 12:00
OBLIQUITY = math.radians(23.4392911)


def unit(ra, dec):
    return (math.cos(dec) * math.cos(ra), math.cos(dec) * math.sin(ra), math.sin(dec))


def add(*vs):
    return tuple(sum(c) for c in zip(*vs))


def scale(v, s):
    return tuple(c * s for c in v)


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(v):
    return math.sqrt(dot(v, v))


def offset_km(moon, planet, radius_km, date):
    """The moon from its planet's centre, J2000 equatorial km, at the moment its light left, and
    that moment (PyEphem's day count, in TT)."""
    p = getattr(ephem, planet)()
    p.compute(date)
    m = getattr(ephem, moon)()
    m.compute(date)
    ra, dec = float(p.a_ra), float(p.a_dec)
    toward = unit(ra, dec)
    east = (-math.sin(ra), math.cos(ra), 0.0)
    north = (-math.sin(dec) * math.cos(ra), -math.sin(dec) * math.sin(ra), math.cos(dec))
    # x east, y south, z toward the Earth, in the planet's radii.
    v = add(scale(east, m.x * radius_km), scale(north, -m.y * radius_km),
            scale(toward, -m.z * radius_km))
    light_days = p.earth_distance * 149597870.7 / C_KM_PER_DAY
    return v, float(date) + ephem.delta_t(date) / 86400 - light_days


def solve(matrix, rhs):
    """Gaussian elimination with partial pivoting."""
    n = len(rhs)
    a = [row[:] + [rhs[i]] for i, row in enumerate(matrix)]
    for col in range(n):
        pivot = max(range(col, n), key=lambda r: abs(a[r][col]))
        a[col], a[pivot] = a[pivot], a[col]
        for r in range(n):
            if r != col:
                f = a[r][col] / a[col][col]
                a[r] = [x - f * y for x, y in zip(a[r], a[col])]
    return [a[i][n] / a[i][i] for i in range(n)]


def least_squares(rows, values):
    k = len(rows[0])
    ata = [[sum(r[i] * r[j] for r in rows) for j in range(k)] for i in range(k)]
    atb = [sum(r[i] * v for r, v in zip(rows, values)) for i in range(k)]
    return solve(ata, atb)


def sample(moon, planet, radius_km, period_days, years=None, count=None):
    years = years or FIT_YEARS
    count = count or SAMPLES
    start = ephem.Date('%d/1/1' % years[0])
    span = ephem.Date('%d/1/1' % years[1]) - start
    points = []
    for i in range(count):
        date = ephem.Date(start + span * i / count + (i * 0.6180339887 % 1) * period_days)
        v, t = offset_km(moon, planet, radius_km, date)
        r = norm(v)
        if r == 0 or r != r:
            continue
        points.append((t - DJD_J2000, v))
    return points


def fit(moon, planet, radius_km, period_days):
    points = sample(moon, planet, radius_km, period_days)
    # The plane's pole: the sum of the angular momenta over the first samples (each from the
    # moment and the same moment a tenth of an orbit later).
    pole = (0.0, 0.0, 0.0)
    for t, v in points[:200]:
        w, _ = offset_km(moon, planet, radius_km,
                         ephem.Date(t + DJD_J2000 + period_days / 10))
        pole = add(pole, cross(v, w))
    pole = scale(pole, 1 / norm(pole))
    pole_ra = math.atan2(pole[1], pole[0])
    pole_dec = math.asin(pole[2])
    x_axis = (-math.sin(pole_ra), math.cos(pole_ra), 0.0)
    y_axis = cross(pole, x_axis)
    longitudes = [(t, math.atan2(dot(v, y_axis), dot(v, x_axis)), norm(v)) for t, v in points]
    a_km = sum(r for _, _, r in longitudes) / len(longitudes)
    # The mean motion from the period, refined over ever longer spans so that each span's
    # prediction unwraps the next one's longitudes.
    n = 2 * math.pi / period_days
    lam0 = longitudes[0][1] - n * longitudes[0][0]
    first = longitudes[0][0]
    for window_days in (200, 1000, 4000, 1e9):
        rows, values = [], []
        for t, theta, _ in longitudes:
            if t - first > window_days:
                continue
            predicted = lam0 + n * t
            rows.append([1.0, t])
            values.append(theta + 2 * math.pi * round((predicted - theta) / (2 * math.pi)))
        lam0, n = least_squares(rows, values)

    def try_rate(apse_rate, subset):
        rows, values = [], []
        for t, theta, _ in subset:
            mean = lam0 + n * t
            unwrapped = theta + 2 * math.pi * round((mean - theta) / (2 * math.pi))
            phase = mean - apse_rate * t
            rows.append([1.0, t, math.sin(phase), math.cos(phase)])
            values.append(unwrapped)
        solution = least_squares(rows, values)
        residual = sum((v - sum(c * x for c, x in zip(solution, r))) ** 2
                       for r, v in zip(rows, values))
        return residual, apse_rate, solution

    # The periapsis' rate: a coarse search over fast and slow turns, then finer steps about the
    # best.
    subset = longitudes
    rates = ([k * 0.05 for k in range(-400, 401)] + [k * 0.01 for k in range(-200, 201)] +
             [k * 0.0005 for k in range(-100, 101)])
    best = min(try_rate(math.radians(r), subset) for r in rates)
    step = math.radians(0.0005 if abs(best[1]) < math.radians(0.05) else 0.05)
    for _ in range(3):
        step /= 5
        best = min(try_rate(best[1] + k * step, longitudes) for k in range(-5, 6))
    residual, apse_rate, (lam, rate, c_sin, c_cos) = best
    def worst_miss(points):
        worst = 0.0
        for t, v in points:
            theta = math.atan2(dot(v, y_axis), dot(v, x_axis))
            mean = lam + rate * t
            phase = mean - apse_rate * t
            model = mean + c_sin * math.sin(phase) + c_cos * math.cos(phase)
            worst = max(worst, abs(math.remainder(model - theta, 2 * math.pi)))
        return worst

    worst = worst_miss(points)
    # The years after the fit, up to where PyEphem's theories end, show whether the mean motion
    # holds (Tethys' and Mimas' resonance drifts them off).
    ahead = worst_miss(sample(moon, planet, radius_km, period_days, VALIDATION_YEARS, 100))
    print('%-9s a %8.0f km  n %.7f deg/d  2e %.4f deg  apse %.2f deg/d  worst %.3f, ahead %.3f deg'
          % (moon, a_km, math.degrees(rate), math.degrees(math.hypot(c_sin, c_cos)),
             math.degrees(apse_rate), math.degrees(worst), math.degrees(ahead)), file=sys.stderr)
    # A moon whose longitude this model misses by a degree or more, over the fitted years or
    # after them, is left out (resonances swing Mimas, Tethys, Hyperion and Miranda further).
    followed = 'true' if math.degrees(max(worst, ahead)) < 1.0 else 'false'
    return (moon, followed, math.degrees(pole_ra) % 360, math.degrees(pole_dec), a_km,
            math.degrees(lam) % 360, math.degrees(rate), math.degrees(c_sin),
            math.degrees(c_cos), math.degrees(apse_rate))


def main():
    rows = [fit(*m) for m in MOONS]
    out = ['// Mean elements of the followed moons, fitted to PyEphem %s over %d-%d by' % (
        ephem.__version__, FIT_YEARS[0], FIT_YEARS[1]),
        '// tools/moonfit/fit_moon_elements.py. Do not edit: run the tool.',
        '#include "astro/MoonElements.h"', '',
        'namespace orbelia::astro::detail {', '',
        '// clang-format off',
        'const FittedMoonRow kFittedMoons[kFittedMoonCount] = {']
    for r in rows:
        out.append('    {Body::%s, %s, %.4f, %.4f, %.0f, %.4f, %.9f, %.4f, %.4f, %.5f},' % r)
    out += ['};', '// clang-format on', '', '}  // namespace orbelia::astro::detail', '']
    with open(sys.argv[1], 'w') as f:
        f.write('\n'.join(out))


if __name__ == '__main__':
    main()
