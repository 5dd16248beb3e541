// Random numbers and gradient noise for the procedural maps.
#include "Noise.h"

#include <cmath>
#include <utility>

namespace orbelia::tools {

// Supplies repeatable random numbers and smooth 3D noise. Rng steps a 64-bit state by a constant
// and scrambles a copy of it for each number. Noise3 uses an Rng only in its constructor, to
// shuffle perm_; after that at reads the table without changing it, so a seed and a point fix the
// value, and fbm and turbulence sum calls of at.
std::uint64_t Rng::next() {
  state_ += 0x9E3779B97F4A7C15ull;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Keeps the top 53 bits, as many as a double holds exactly, so the largest result stays just below
// 1.
double Rng::uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

namespace {

// Runs from 0 to 1 with zero slope and curvature at both ends, so neighbouring lattice cells join
// without a crease.
double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
double lerp(double a, double b, double t) { return a + t * (b - a); }

// The low four hash bits choose a gradient along two axes: h = 5 gives z - x.
double grad(int hash, double x, double y, double z) {
  const int h = hash & 15;
  const double u = h < 8 ? x : y;
  const double v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
  return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}

}  // namespace

Noise3::Noise3(std::uint64_t seed) {
  Rng rng(seed);
  std::array<std::uint8_t, 256> p{};
  for (int i = 0; i < 256; ++i) p[i] = static_cast<std::uint8_t>(i);
  // Fisher-Yates shuffle: j may equal i, and perm_ stays a permutation of 0..255.
  for (int i = 255; i > 0; --i) {
    const int j = static_cast<int>(rng.next() % static_cast<std::uint64_t>(i + 1));
    std::swap(p[i], p[j]);
  }
  // Stored twice so that sums such as perm_[X] + Y + 1, at most 511, need no wrapping.
  for (int i = 0; i < 512; ++i) perm_[i] = p[i & 255];
}

double Noise3::at(Vec3 q) const {
  const double fx = std::floor(q.x), fy = std::floor(q.y), fz = std::floor(q.z);
  // The mask also wraps negative cells, -1 to 255, so the noise repeats every 256 units.
  const int X = static_cast<int>(fx) & 255, Y = static_cast<int>(fy) & 255,
            Z = static_cast<int>(fz) & 255;
  const double x = q.x - fx, y = q.y - fy, z = q.z - fz;
  const double u = fade(x), v = fade(y), w = fade(z);
  const int A = perm_[X] + Y, AA = perm_[A] + Z, AB = perm_[A + 1] + Z;
  const int B = perm_[X + 1] + Y, BA = perm_[B] + Z, BB = perm_[B + 1] + Z;
  return lerp(
      lerp(lerp(grad(perm_[AA], x, y, z), grad(perm_[BA], x - 1, y, z), u),
           lerp(grad(perm_[AB], x, y - 1, z), grad(perm_[BB], x - 1, y - 1, z), u), v),
      lerp(lerp(grad(perm_[AA + 1], x, y, z - 1), grad(perm_[BA + 1], x - 1, y, z - 1), u),
           lerp(grad(perm_[AB + 1], x, y - 1, z - 1), grad(perm_[BB + 1], x - 1, y - 1, z - 1), u),
           v),
      w);
}

double Noise3::fbm(Vec3 p, int octaves, double gain) const {
  double sum = 0, amplitude = 1, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amplitude * at(p);
    norm += amplitude;
    amplitude *= gain;
    p = p * 2.03;  // not exactly 2, so the lattices of the octaves do not line up
  }
  // Dividing by the summed amplitudes, 1.75 for three octaves at gain 0.5, keeps the range of a
  // single layer. octaves must be at least 1.
  return sum / norm;
}

double Noise3::turbulence(Vec3 p, int octaves, double gain) const {
  double sum = 0, amplitude = 1, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amplitude * std::fabs(at(p));
    norm += amplitude;
    amplitude *= gain;
    p = p * 2.03;
  }
  return sum / norm;
}

}  // namespace orbelia::tools
