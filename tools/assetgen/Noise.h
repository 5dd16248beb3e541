// Seeded random numbers and 3D gradient noise, sampled on the unit sphere so maps have no seam.
#pragma once

#include <array>
#include <cstdint>

namespace orbelia::tools {

// SplitMix64: small, fast and identical on every platform, unlike the std distributions.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  double uniform();  // [0, 1)
  double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }

 private:
  std::uint64_t state_;
};

struct Vec3 {
  double x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Improved Perlin noise with a permutation shuffled from the seed; output roughly in [-1, 1].
class Noise3 {
 public:
  explicit Noise3(std::uint64_t seed);
  double at(Vec3 p) const;
  // Fractal sum of `octaves` layers, each twice the frequency and `gain` times the amplitude.
  double fbm(Vec3 p, int octaves, double gain = 0.5) const;
  // Same with |noise| per layer: billowy cells for granulation and clouds.
  double turbulence(Vec3 p, int octaves, double gain = 0.5) const;

 private:
  std::array<std::uint8_t, 512> perm_{};
};

}  // namespace orbelia::tools
