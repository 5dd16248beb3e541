#!/usr/bin/python3
"""Fits mean elements of the moons that the saver follows to PyEphem's positions (Debian's
python3-ephem) and writes astro/MoonElements.cpp. The program never uses PyEphem; only this
tool and the tests do.

  /usr/bin/python3 tools/moonfit/fit_moon_elements.py astro/MoonElements.cpp
  /usr/bin/python3 tools/moonfit/fit_moon_elements.py --moon Mimas   (one row, printed)

Each moon's orbit (positions from J2000 in TT days, J2000 equatorial axes) is taken as a fixed plane (the mean of its angular momentum's directions),
a mean longitude in that plane that runs at a constant rate, and an equation of the centre
whose periapsis turns at a constant rate (found by a search, the rest by linear least
squares). Samples span FIT_YEARS; the tests hold the result to PyEphem at other moments.
"""
import math
import multiprocessing
import random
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
PERIODIC_TERMS = 4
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
    # Each moment lands at a random point of the orbit: a regular step could keep returning to
    # the same few points of a fast moon's orbit and hide its equation of the centre.
    jitter = random.Random(moon)
    for i in range(count):
        date = ephem.Date(start + span * i / count + jitter.random() * period_days)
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

    def design(t, apse_rate, omegas):
        phase = lam0 + n * t - apse_rate * t
        row = [1.0, t, math.sin(phase), math.cos(phase)]
        for omega in omegas:
            row += [math.sin(omega * t), math.cos(omega * t)]
        return row

    unwrapped = [(t, theta + 2 * math.pi * round((lam0 + n * t - theta) / (2 * math.pi)))
                 for t, theta, _ in longitudes]

    def try_model(apse_rate, omegas):
        rows = [design(t, apse_rate, omegas) for t, _ in unwrapped]
        values = [v for _, v in unwrapped]
        try:
            solution = least_squares(rows, values)
        except ZeroDivisionError:  # a term that repeats another
            return math.inf, apse_rate, omegas, None
        residual = sum((v - sum(c * x for c, x in zip(solution, r))) ** 2
                       for r, v in zip(rows, values))
        return residual, apse_rate, omegas, solution

    # The periapsis' rate: a coarse search over fast and slow turns, then finer steps about the
    # best.
    rates = [math.radians(r) for r in
             [k * 0.05 for k in range(-400, 401)] + [k * 0.01 for k in range(-200, 201)] +
             [k * 0.0005 for k in range(-100, 101)]]

    def search_rate(omegas):
        best = min((try_model(r, omegas) for r in rates), key=lambda model: model[0])
        step = math.radians(0.0005 if abs(best[1]) < math.radians(0.05) else 0.05)
        for _ in range(3):
            step /= 5
            best = min((try_model(best[1] + k * step, omegas) for k in range(-5, 6)),
                       key=lambda model: model[0])
        return best

    # Resonances swing a moon's longitude to and fro (Mimas and Tethys over some 70 years,
    # Hyperion with Titan over some 640 days), and a large eccentricity adds the equation of the
    # centre's second harmonic: add the periodic terms that most shrink the residual, each found
    # by a search of its frequency, up to PERIODIC_TERMS of them while each still matters. A
    # swing left out misleads the periapsis' search, so that search is run again after each.
    span_days = longitudes[-1][0] - longitudes[0][0]
    resolution = 2 * math.pi / span_days
    frequencies = ([2 * math.pi / (365.25 * years) for years in
                    [10 * 1.03 ** k for k in range(80)]] +
                   [resolution * k / 4 for k in range(4, 4 * int(math.radians(2.0) / resolution))])
    best = search_rate(())
    for _ in range(PERIODIC_TERMS):
        # The centre's second harmonic, and the swings' beats with the centre, at exact rates.
        anomaly_rate = n - best[1]
        exact = [2 * anomaly_rate] + [anomaly_rate + sign * w for w in best[2] for sign in (-1, 1)]
        # A term closer to another, or to the orbit's own rate, than the years can tell apart
        # would only cancel it with a large amplitude of its own.
        taken = list(best[2]) + [anomaly_rate, n]
        allowed = [omega for omega in frequencies + exact
                   if all(abs(omega - w) > resolution / 2 for w in taken)]
        trial = min((try_model(best[1], best[2] + (omega,)) for omega in allowed),
                    key=lambda model: model[0])
        omega = trial[2][-1]
        step = resolution / 4 if omega not in exact else 0.0
        for _ in range(4 if step else 0):
            step /= 4
            trial = min((try_model(best[1], best[2] + (omega + k * step,)) for k in range(-4, 5)),
                        key=lambda model: model[0])
            omega = trial[2][-1]
        trial = search_rate(trial[2])
        print('%9s %.3f deg rms, then %.3f with a term at %.2f d' % (
            moon, math.degrees(math.sqrt(best[0] / len(unwrapped))),
            math.degrees(math.sqrt(trial[0] / len(unwrapped))), 360 / math.degrees(omega)),
            file=sys.stderr)
        # A term that does not take a quarter off the residual is left out: it would fit noise.
        if trial[0] > best[0] * 0.75:
            break
        best = trial
    residual, apse_rate, omegas, solution = best
    lam, rate, c_sin, c_cos = solution[:4]
    terms = [(omega, solution[4 + 2 * k], solution[5 + 2 * k]) for k, omega in enumerate(omegas)]

    def worst_miss(points):
        worst = 0.0
        for t, v in points:
            theta = math.atan2(dot(v, y_axis), dot(v, x_axis))
            mean = lam + rate * t
            phase = mean - apse_rate * t
            model = mean + c_sin * math.sin(phase) + c_cos * math.cos(phase)
            model += sum(s * math.sin(w * t) + c * math.cos(w * t) for w, s, c in terms)
            worst = max(worst, abs(math.remainder(model - theta, 2 * math.pi)))
        return worst

    worst = worst_miss(points)
    # The years after the fit, up to where PyEphem's theories end, show whether the model
    # holds there too.
    ahead = worst_miss(sample(moon, planet, radius_km, period_days, VALIDATION_YEARS, 100))
    print('%-9s a %8.0f km  n %.7f deg/d  2e %.4f deg  apse %.2f deg/d  worst %.3f, ahead %.3f deg'
          % (moon, a_km, math.degrees(rate), math.degrees(math.hypot(c_sin, c_cos)),
             math.degrees(apse_rate), math.degrees(worst), math.degrees(ahead)), file=sys.stderr)
    for w, s, c in terms:
        print('%9s term period %.2f d  amplitude %.4f deg' % (
            '', 360 / math.degrees(w), math.degrees(math.hypot(s, c))), file=sys.stderr)
    # A moon whose longitude this model misses by a degree or more, over the fitted years or
    # after them, is left out: the scene keeps its circle.
    followed = 'true' if math.degrees(max(worst, ahead)) < 1.0 else 'false'
    terms += [(0.0, 0.0, 0.0)] * (PERIODIC_TERMS - len(terms))
    return ('    {Body::%s, %s, %.4f, %.4f, %.0f, %.4f, %.9f, %.4f, %.4f, %.5f,\n     {' % (
        moon, followed, math.degrees(pole_ra) % 360, math.degrees(pole_dec), a_km,
        math.degrees(lam) % 360, math.degrees(rate), math.degrees(c_sin), math.degrees(c_cos),
        math.degrees(apse_rate)) +
        ', '.join('{%.9f, %.4f, %.4f}' % tuple(math.degrees(x) for x in term) for term in terms) +
        '}},')


def main():
    # --moon NAME fits that moon alone and prints its row, without writing the table.
    if len(sys.argv) == 3 and sys.argv[1] == '--moon':
        print(fit(*[m for m in MOONS if m[0] == sys.argv[2]][0]))
        return
    with multiprocessing.Pool() as pool:
        rows = pool.starmap(fit, MOONS)
    out = ['// Mean elements of the followed moons, fitted to PyEphem %s over %d-%d by' % (
        ephem.__version__, FIT_YEARS[0], FIT_YEARS[1]),
        '// tools/moonfit/fit_moon_elements.py. Do not edit: run the tool.',
        '#include "astro/MoonElements.h"', '',
        'namespace orbelia::astro::detail {', '',
        '// clang-format off',
        'const FittedMoonRow kFittedMoons[kFittedMoonCount] = {']
    out += rows
    out += ['};', '// clang-format on', '', '}  // namespace orbelia::astro::detail', '']
    with open(sys.argv[1], 'w') as f:
        f.write('\n'.join(out))


if __name__ == '__main__':
    main()
