// Vector and matrix math of the engine: 3-vectors, RGBA colours and row-vector affine
// matrices (a point p maps to p * M; rows Left·Scale.x, Up·Scale.y, Direction·Scale.z, Position).
#pragma once

#include <cmath>
#include <numbers>

namespace orbelia::engine {

template <typename T>
struct Vec3 {
  T x = 0;
  T y = 0;
  T z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(T xValue, T yValue, T zValue) : x(xValue), y(yValue), z(zValue) {}
  template <typename U>
  constexpr explicit Vec3(const Vec3<U>& other)
      : x(static_cast<T>(other.x)), y(static_cast<T>(other.y)), z(static_cast<T>(other.z)) {}

  constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(T s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(T s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
  constexpr Vec3& operator-=(const Vec3& o) { return *this = *this - o; }
  friend constexpr bool operator==(const Vec3&, const Vec3&) = default;
};

using Vec3f = Vec3<float>;
using Vec3d = Vec3<double>;

template <typename T>
constexpr T dot(const Vec3<T>& a, const Vec3<T>& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
template <typename T>
constexpr Vec3<T> cross(const Vec3<T>& a, const Vec3<T>& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
template <typename T>
T length(const Vec3<T>& v) {
  return std::sqrt(dot(v, v));
}
// The unit vector along v; a zero vector stays zero.
template <typename T>
Vec3<T> normalized(const Vec3<T>& v) {
  const T len = length(v);
  return len > T(0) ? v / len : v;
}

// Rotates v about the unit axis by angleRad in the right-hand sense (Rodrigues).
inline Vec3d rotated(const Vec3d& v, const Vec3d& unitAxis, double angleRad) {
  const double c = std::cos(angleRad);
  const double s = std::sin(angleRad);
  return v * c + cross(unitAxis, v) * s + unitAxis * (dot(unitAxis, v) * (1.0 - c));
}

constexpr double degToRad(double deg) { return deg * std::numbers::pi / 180.0; }
constexpr double radToDeg(double rad) { return rad * 180.0 / std::numbers::pi; }

// An RGBA colour, each channel 0..1.
struct Color {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 1;
  friend constexpr bool operator==(const Color&, const Color&) = default;
};

// Interpolates linearly from a (t = 0) to b (t = 1), channel by channel.
constexpr Color lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

// A 4x4 matrix for row vectors: p' = p * M, so A * B applies A first, then B.
struct Matrix4d {
  double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static constexpr Matrix4d identity() { return {}; }
  // The placement matrix of an object: rows left·scale.x, up·scale.y, direction·scale.z,
  // position.
  static Matrix4d fromAxes(const Vec3d& left, const Vec3d& up, const Vec3d& direction,
                           const Vec3d& position, const Vec3d& scale);

  Vec3d row(int i) const { return {m[i][0], m[i][1], m[i][2]}; }
  Vec3d transformPoint(const Vec3d& p) const;
  Vec3d transformVector(const Vec3d& v) const;
  Matrix4d operator*(const Matrix4d& o) const;
  // Inverse of an affine matrix (last column 0, 0, 0, 1); identity when singular.
  Matrix4d affineInverse() const;
};

// The same turn and scale without the move: what stays of a placement for the eye-centred sky.
inline Matrix4d withoutTranslation(Matrix4d matrix) {
  matrix.m[3][0] = matrix.m[3][1] = matrix.m[3][2] = 0;
  return matrix;
}

}  // namespace orbelia::engine
