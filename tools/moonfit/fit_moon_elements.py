#!/usr/bin/python3
"""Fits mean elements of the moons that the saver follows to PyEphem's positions (Debian's
python3-ephem, with python3-numpy) and writes astro/MoonElements.cpp. The program never uses
PyEphem; only this tool and the tests do.

  /usr/bin/python3 tools/moonfit/fit_moon_elements.py astro/MoonElements.cpp
  /usr/bin/python3 tools/moonfit/fit_moon_elements.py --moon Mimas   (one row, printed)

Each moon's orbit (positions from J2000 in TT days, J2000 equatorial axes) lies in a plane
inclined on a fixed one (its Laplace plane) whose node turns at a constant rate; in it the
longitude is a mean longitude at a constant rate plus periodic terms, and the distance the mean
axis times one plus periodic terms. The terms' rates are not searched blindly: they are small
integer combinations of what the short theories of these systems know, the mean longitudes of
the moons, their periapses' turns and the Sun's, and the resonances' librations (Mimas with
Tethys, Enceladus with Dione, Hyperion with Titan). With the rates fixed, the amplitudes are a
linear least-squares fit over the years PyEphem's theories cover (YEARS), on every other
sample; the samples between them validate the result.
"""
import itertools
import math
import multiprocessing
import random
import sys

import ephem
import numpy as np

# Moon, planet, planet's equatorial radius as PyEphem measures x, y, z in (km), orbital period
# (days) for the sampling.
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
# Each system's moons: the rates (deg/day) of their mean longitudes and periapses, and the
# planet's heliocentric mean longitude (for the Sun's terms). Hyperion's periapsis is held by
# Titan: it turns at 4 n(Hyperion) - 3 n(Titan).
SYSTEMS = {
    'Jupiter': {'Io': (203.4889583, -0.7396), 'Europa': (101.3747242, -0.7396),
                'Ganymede': (50.3176081, 0.00511), 'Callisto': (21.5710715, 0.0018),
                'Sun': (0.0830853, 0.0)},
    'Saturn': {'Mimas': (381.994516, 1.0012), 'Enceladus': (262.7318996, 0.338),
               'Tethys': (190.6979085, -0.3528), 'Dione': (131.5349316, 0.0836),
               'Rhea': (79.6900478, 0.0005), 'Titan': (22.5769768, 0.00141),
               'Hyperion': (16.9199514, 4 * 16.9199514 - 3 * 22.5769768),
               'Iapetus': (4.5379572, 0.0001), 'Sun': (0.0334443, 0.0)},
    'Uranus': {'Miranda': (254.6906892, 0.058), 'Ariel': (142.8356681, 0.022),
               'Umbriel': (86.8688923, 0.0085), 'Titania': (41.3514316, 0.003),
               'Oberon': (26.7394932, 0.0015), 'Sun': (0.0117258, 0.0)},
}
# The resonances' librations: their periods (days), the moons they swing, and how far (a
# fraction) the fit may move the period, which depends on the swing's amplitude. Mimas-Tethys'
# and Titan-Hyperion's are the published theories'; Enceladus-Dione's two are where earlier fits
# of this tool found them.
LIBRATIONS = [
    (70.56 * 365.25, ('Mimas', 'Tethys'), 0.03),
    (640.0, ('Titan', 'Hyperion'), 0.01),
    (3.89 * 365.25, ('Enceladus', 'Dione'), 0.05),
    (11.6 * 365.25, ('Enceladus', 'Dione'), 0.05),
]
YEARS = (2000, 2040)
SAMPLES = 12000
LONGITUDE_TERMS = 32
RADIUS_TERMS = 8
# Terms are taken while the largest left stands above these.
LONGITUDE_FLOOR_DEG = 0.005
RADIUS_FLOOR = 0.0005
C_KM_PER_DAY = 299792.458 * 86400
DJD_J2000 = 36525.0  # PyEphem's day count of 2000-01-01 12:00


def unit(ra, dec):
    return np.array([math.cos(dec) * math.cos(ra), math.cos(dec) * math.sin(ra), math.sin(dec)])


def offset_km(moon, planet, radius_km, date):
    """The moon from its planet's centre, J2000 equatorial km, at the moment its light left, and
    that moment (PyEphem's day count, in TT)."""
    p = getattr(ephem, planet)()
    p.compute(date)
    m = getattr(ephem, moon)()
    m.compute(date)
    ra, dec = float(p.a_ra), float(p.a_dec)
    toward = unit(ra, dec)
    east = np.array([-math.sin(ra), math.cos(ra), 0.0])
    north = np.array([-math.sin(dec) * math.cos(ra), -math.sin(dec) * math.sin(ra), math.cos(dec)])
    # x east, y south, z toward the Earth, in the planet's radii.
    v = (east * m.x - north * m.y - toward * m.z) * radius_km
    light_days = p.earth_distance * 149597870.7 / C_KM_PER_DAY
    return v, float(date) + ephem.delta_t(date) / 86400 - light_days


def sample(moon, planet, radius_km, period_days):
    """Moments over YEARS, each at a random point of the orbit (a regular step could keep
    returning to the same few points of a fast moon's orbit), and each with a second one a
    fiftieth of an orbit later for the orbit's pole."""
    start = ephem.Date('%d/1/1' % YEARS[0])
    span = ephem.Date('%d/1/1' % YEARS[1]) - start
    jitter = random.Random(moon)
    times, here, later = [], [], []
    for i in range(SAMPLES):
        date = ephem.Date(start + span * (i + jitter.random()) / SAMPLES)
        v, t = offset_km(moon, planet, radius_km, date)
        w, _ = offset_km(moon, planet, radius_km, ephem.Date(date + period_days / 50))
        times.append(t - DJD_J2000)
        here.append(v)
        later.append(w)
    t, v, w = np.array(times), np.array(here), np.array(later)
    # PyEphem leaves gaps where its tables meet: a moon hundreds of radii out.
    r = np.linalg.norm(v, axis=1)
    kept = np.isfinite(r) & (abs(r / np.median(r) - 1) < 0.5)
    return t[kept], v[kept], w[kept]


def equator_axes(pole):
    """The plane's x axis at its ascending node on the J2000 equator, and its y axis."""
    ra = math.atan2(pole[1], pole[0])
    x = np.array([-math.sin(ra), math.cos(ra), 0.0])
    return x, np.cross(pole, x)


def fit_plane(t, v, w):
    """The Laplace plane's pole, and the orbit's inclination on it, node at J2000 and node's
    rate (radians, radians per day). An orbit whose pole circles the mean one by less than
    half a degree, or too slowly to turn once over the years, is kept in the mean plane."""
    h = np.cross(v, w)
    h /= np.linalg.norm(h, axis=1)[:, None]
    pole = h.mean(0)
    pole /= np.linalg.norm(pole)
    x, y = equator_axes(pole)
    q = h @ x + 1j * (h @ y)
    q -= q.mean()
    span = t.max() - t.min()
    slowest = 2 * math.pi / span
    rates = np.radians(np.arange(-2.0, 2.0, 0.0005))
    rates = rates[abs(rates) > slowest]
    power = [abs(np.mean(q * np.exp(-1j * rate * t))) for rate in rates]
    rate = rates[int(np.argmax(power))]
    design = np.stack([np.ones_like(t), np.exp(1j * rate * t)], 1)
    c = np.linalg.lstsq(design, h @ x + 1j * (h @ y), rcond=None)[0]
    if abs(c[1]) < math.radians(0.5):
        return pole, 0.0, 0.0, 0.0
    # The pole of an orbit inclined by i with its node at N: sin i (sin N, -cos N) in the plane.
    pole = pole + c[0].real * x + c[0].imag * y
    return pole / np.linalg.norm(pole), math.asin(abs(c[1])), np.angle(c[1]) + math.pi / 2, rate


def orbit_longitudes(t, v, pole, inclination, node0, node_rate):
    """Each position's longitude: the node's longitude in the Laplace plane plus the angle from
    the node in the orbit's plane (radians, not unwrapped)."""
    x, y = equator_axes(pole)
    node = node0 + node_rate * t
    px, py, pz = v @ x, v @ y, v @ pole
    along = px * np.cos(node) + py * np.sin(node)
    across = -px * np.sin(node) + py * np.cos(node)
    return node + np.arctan2(across * math.cos(inclination) + pz * math.sin(inclination), along)


def candidates(moon, planet, apse_rate, librations):
    """The rates (rad/day) that a term may take, each a combination of the moon's angles with
    at most one other body's whose integer coefficients add up to zero (d'Alembert's rule),
    of order four at most, and up to three times a libration of the moon's."""
    system = dict(SYSTEMS[planet])
    system[moon] = (system[moon][0], apse_rate)
    angles = [(moon, 0), (moon, 1)]
    found = set()
    for other in [None] + [b for b in system if b != moon]:
        names = angles + ([(other, 0), (other, 1)] if other else [])
        for coefficients in itertools.product(range(-4, 5), repeat=len(names)):
            order = sum(map(abs, coefficients))
            if order > 4 or sum(coefficients) != 0:
                continue
            if other and not any(coefficients[2:]):
                continue
            rate = sum(c * system[body][kind] for c, (body, kind) in zip(coefficients, names))
            for k, libration in itertools.product(range(-3, 4), [None] + librations):
                if (libration is None) != (k == 0):
                    continue
                total = abs(rate + (k * libration if libration else 0.0))
                if total > 1e-4:
                    found.add(round(total, 7))
    return np.radians(np.array(sorted(found)))


def columns(t, rates):
    cols = [np.ones_like(t), t]
    for rate in rates:
        cols += [np.sin(rate * t), np.cos(rate * t)]
    return np.stack(cols, 1)


def choose_terms(t, values, taken, candidate_rates, count, floor, with_rate):
    """Adds terms while one stands above the floor: among the few candidates with most power in
    what is left, the one whose fit leaves least (matching pursuit). The columns are a constant,
    the time (when with_rate) and the terms; every other sample is fitted."""
    fitted = np.arange(len(t)) % 2 == 0
    tf, vf = t[fitted], values[fitted]
    taken = list(taken)

    def solve(rates):
        a = columns(tf, rates)
        if not with_rate:
            a = np.delete(a, 1, axis=1)
        c = np.linalg.lstsq(a, vf, rcond=None)[0]
        return c, vf - a @ c

    c, left = solve(taken)
    while len(taken) < count:
        phase = np.outer(tf, candidate_rates)
        power = np.hypot(left @ np.sin(phase), left @ np.cos(phase)) * 2 / len(tf)
        for rate in taken:
            power[abs(candidate_rates - rate) < 1e-12] = 0
        best = None
        for i in np.argsort(power)[-8:]:
            trial = solve(taken + [candidate_rates[i]])
            if best is None or np.sum(trial[1]**2) < np.sum(best[1][1]**2):
                best = (candidate_rates[i], trial, power[i])
        if best[2] < floor:
            break
        taken.append(best[0])
        c, left = best[1]
    return taken, c


def fit(moon, planet, radius_km, period_days):
    t, v, w = sample(moon, planet, radius_km, period_days)
    pole, inclination, node0, node_rate = fit_plane(t, v, w)
    theta = orbit_longitudes(t, v, pole, inclination, node0, node_rate)
    r = np.linalg.norm(v, axis=1)
    # The mean motion from the period, refined over ever longer spans so that each span's
    # prediction unwraps the next one's longitudes.
    order = np.argsort(t)
    n = 2 * math.pi / period_days
    lam0 = theta[order[0]] - n * t[order[0]]
    for window_days in (200, 1000, 4000, 1e9):
        near = t - t.min() <= window_days
        unwrapped = theta + 2 * np.pi * np.round((lam0 + n * t - theta) / (2 * np.pi))
        lam0, n = np.linalg.lstsq(columns(t[near], [])[:, :2], unwrapped[near], rcond=None)[0]
    lam = theta + 2 * np.pi * np.round((lam0 + n * t - theta) / (2 * np.pi))

    # The periapsis' rate: the equation of the centre's rate n - rate that fits best, over fast
    # and slow turns, then finer about the best.
    def centre_residual(apse_rate):
        a = columns(t, [n - apse_rate])
        return np.sum((lam - a @ np.linalg.lstsq(a, lam, rcond=None)[0])**2)

    rates = [math.radians(r) for r in
             [k * 0.05 for k in range(-400, 401)] + [k * 0.0005 for k in range(-200, 201)]]
    apse_rate = min(rates, key=centre_residual)
    step = math.radians(0.0005 if abs(apse_rate) < math.radians(0.1) else 0.05)
    for _ in range(3):
        step /= 5
        apse_rate = min((apse_rate + k * step for k in range(-5, 6)), key=centre_residual)

    # Each libration's rate: its published period, moved within what its amplitude allows to
    # fit best with its first harmonics and their beats with the centre.
    librations = []
    for period, moons, play in LIBRATIONS:
        if moon not in moons:
            continue
        anomaly = n - apse_rate

        def libration_residual(nu):
            a = columns(t, [anomaly, nu, 2 * nu, 3 * nu, anomaly - nu, anomaly + nu] +
                        [2 * math.pi / p for p, ms, _ in LIBRATIONS if p != period and moon in ms])
            return np.sum((lam - a @ np.linalg.lstsq(a, lam, rcond=None)[0])**2)

        nu = 2 * math.pi / period
        nu = min((nu * (1 + play * k / 50) for k in range(-50, 51)), key=libration_residual)
        librations.append(math.degrees(nu))

    pool = candidates(moon, planet, math.degrees(apse_rate), librations)
    anomaly = n - apse_rate
    start = [anomaly] + [math.radians(nu) for nu in librations]
    longitude_rates, c = choose_terms(t, lam, start, pool, LONGITUDE_TERMS,
                                      math.radians(LONGITUDE_FLOOR_DEG), True)
    a_km = float(np.mean(r))
    radius_rates, rc = choose_terms(t, r / a_km - 1, [anomaly], pool, RADIUS_TERMS,
                                    RADIUS_FLOOR, False)
    a_km *= 1 + rc[0]
    rc = rc / (1 + rc[0])

    # The misses, as the tests measure them: the longitude in the model's orbital plane, the
    # whole angle, and the distance; over the fitted samples and over the ones between them.
    model_longitude = columns(t, longitude_rates) @ c
    model_radius = a_km * (1 + np.delete(columns(t, radius_rates), 1, axis=1)[:, 1:] @ rc[1:])
    x, y = equator_axes(pole)
    node = node0 + node_rate * t
    u = model_longitude - node
    in_plane = np.stack([np.cos(node) * np.cos(u) - np.sin(node) * math.cos(inclination) *
                         np.sin(u), np.sin(node) * np.cos(u) + np.cos(node) *
                         math.cos(inclination) * np.sin(u), math.sin(inclination) * np.sin(u)], 1)
    model = in_plane @ np.stack([x, y, pole]) * model_radius[:, None]
    # The orbit's pole: tilted by the inclination away from the plane's, away from the node.
    orbit_pole = np.stack([math.sin(inclination) * np.sin(node),
                           -math.sin(inclination) * np.cos(node),
                           np.full_like(node, math.cos(inclination))], 1) @ np.stack([x, y, pole])
    flat = v - (v * orbit_pole).sum(1)[:, None] * orbit_pole
    cosine = (flat * model).sum(1) / np.linalg.norm(flat, axis=1) / np.linalg.norm(model, axis=1)
    longitude_miss = np.degrees(np.arccos(np.clip(cosine, -1, 1)))
    cosine = (v * model).sum(1) / r / np.linalg.norm(model, axis=1)
    angle_miss = np.degrees(np.arccos(np.clip(cosine, -1, 1)))
    radius_miss = abs(np.linalg.norm(model, axis=1) / r - 1)
    fitted = np.arange(len(t)) % 2 == 0
    worst = {}
    for name, part in (('fitted', fitted), ('validation', ~fitted)):
        worst[name] = (longitude_miss[part].max(), angle_miss[part].max(),
                       radius_miss[part].max())
    print('%-9s a %8.0f km  n %.7f deg/d  i %.3f deg  node %.4f deg/d  apse %.4f deg/d  '
          '%d + %d terms\n%9s worst longitude %.3f deg, angle %.3f deg, distance %.2f %% '
          '(fitted); %.3f deg, %.3f deg, %.2f %% (validation)' % (
              moon, a_km, math.degrees(c[1]), math.degrees(inclination), math.degrees(node_rate),
              math.degrees(apse_rate), len(longitude_rates), len(radius_rates), '',
              worst['fitted'][0], worst['fitted'][1], 100 * worst['fitted'][2],
              worst['validation'][0], worst['validation'][1], 100 * worst['validation'][2]),
          file=sys.stderr)
    # A moon that this model misses by the tests' margins (a degree along the orbit, three in
    # all, 2 % in distance), fitted or validated, is left out: the scene keeps its circle.
    followed = all(m[0] < 1.0 and m[1] < 3.0 and m[2] < 0.02 for m in worst.values())
    terms = [(rate, c[2 + 2 * k], c[3 + 2 * k]) for k, rate in enumerate(longitude_rates)]
    terms.sort(key=lambda term: -math.hypot(term[1], term[2]))
    terms = [tuple(math.degrees(x) for x in term) for term in terms]
    terms += [(0.0, 0.0, 0.0)] * (LONGITUDE_TERMS - len(terms))
    radius_terms = [(math.degrees(rate), rc[1 + 2 * k], rc[2 + 2 * k])
                    for k, rate in enumerate(radius_rates)]
    radius_terms.sort(key=lambda term: -math.hypot(term[1], term[2]))
    radius_terms += [(0.0, 0.0, 0.0)] * (RADIUS_TERMS - len(radius_terms))
    pole_ra = math.degrees(math.atan2(pole[1], pole[0])) % 360
    pole_dec = math.degrees(math.asin(pole[2]))
    return ('    {Body::%s, %s, %.4f, %.4f, %.4f, %.4f, %.6f, %.0f, %.4f, %.9f,\n'
            '     {%s},\n     {%s}},' % (
                moon, 'true' if followed else 'false', pole_ra, pole_dec,
                math.degrees(inclination), math.degrees(node0) % 360, math.degrees(node_rate),
                a_km, math.degrees(c[0]) % 360, math.degrees(c[1]),
                ',\n      '.join('{%.9f, %.4f, %.4f}' % term for term in terms),
                ',\n      '.join('{%.9f, %.6f, %.6f}' % term for term in radius_terms)))


def main():
    # --moon NAME fits that moon alone and prints its row, without writing the table.
    if len(sys.argv) == 3 and sys.argv[1] == '--moon':
        print(fit(*[m for m in MOONS if m[0] == sys.argv[2]][0]))
        return
    with multiprocessing.Pool() as pool:
        write_table(pool.starmap(fit, MOONS), sys.argv[1])


def write_table(rows, path):
    out = ['// Mean elements of the followed moons, fitted to PyEphem %s over %d-%d by' % (
        ephem.__version__, YEARS[0], YEARS[1]),
        '// tools/moonfit/fit_moon_elements.py. Do not edit: run the tool.',
        '#include "astro/MoonElements.h"', '',
        'namespace orbelia::astro::detail {', '',
        '// clang-format off',
        'const FittedMoonRow kFittedMoons[kFittedMoonCount] = {']
    out += rows
    out += ['};', '// clang-format on', '', '}  // namespace orbelia::astro::detail', '']
    with open(path, 'w') as f:
        f.write('\n'.join(out))


if __name__ == '__main__':
    main()
