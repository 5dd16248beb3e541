// Matrix operations of the engine's row-vector affine matrices.
#include "engine/Math.h"

namespace orbelia::engine {

// The rows are the images of the unit x, y and z vectors. The axes are used unnormalised, so their
// own lengths multiply with scale.
Matrix4d Matrix4d::fromAxes(const Vec3d& left, const Vec3d& up, const Vec3d& direction,
                            const Vec3d& position, const Vec3d& scale) {
  Matrix4d r;
  const Vec3d rows[3] = {left * scale.x, up * scale.y, direction * scale.z};
  for (int i = 0; i < 3; ++i) {
    r.m[i][0] = rows[i].x;
    r.m[i][1] = rows[i].y;
    r.m[i][2] = rows[i].z;
    r.m[i][3] = 0;
  }
  r.m[3][0] = position.x;
  r.m[3][1] = position.y;
  r.m[3][2] = position.z;
  r.m[3][3] = 1;
  return r;
}

// Ignores the fourth column and never divides by w, so the matrix must be affine.
Vec3d Matrix4d::transformPoint(const Vec3d& p) const {
  return {p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
          p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
          p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]};
}

// Leaves out the translation row: directions turn and scale but do not shift, and a unit vector
// may not stay unit.
Vec3d Matrix4d::transformVector(const Vec3d& v) const {
  return {v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0],
          v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
          v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2]};
}

// With row vectors the left factor acts first: p through a * b goes through a, then b.
Matrix4d Matrix4d::operator*(const Matrix4d& o) const {
  Matrix4d r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      r.m[i][j] =
          m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j] + m[i][3] * o.m[3][j];
    }
  }
  return r;
}

Matrix4d Matrix4d::affineInverse() const {
  const double a = m[0][0], b = m[0][1], c = m[0][2];
  const double d = m[1][0], e = m[1][1], f = m[1][2];
  const double g = m[2][0], h = m[2][1], k = m[2][2];
  // These cofactors are already transposed, so they are copied below without swapping indices.
  const double c00 = e * k - f * h, c01 = c * h - b * k, c02 = b * f - c * e;
  const double c10 = f * g - d * k, c11 = a * k - c * g, c12 = c * d - a * f;
  const double c20 = d * h - e * g, c21 = b * g - a * h, c22 = a * e - b * d;
  const double det = a * c00 + b * c10 + c * c20;
  // A flattened placement, such as one with a zero axis scale, has no inverse and yields the
  // identity, which callers cannot tell from a real result.
  if (det == 0.0 || !std::isfinite(det)) return identity();
  const double inv = 1.0 / det;
  Matrix4d r;
  const double cof[3][3] = {{c00, c01, c02}, {c10, c11, c12}, {c20, c21, c22}};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) r.m[i][j] = cof[i][j] * inv;
    r.m[i][3] = 0;
  }
  // The translation row maps the old origin's image back to zero: t' = -t * R^-1.
  for (int j = 0; j < 3; ++j) {
    // Reads the finished 3×3 part of r. With scale 2 and x position 6, it gives -(6 × 0.5) = -3,
    // so 8 maps back to 1.
    r.m[3][j] = -(m[3][0] * r.m[0][j] + m[3][1] * r.m[1][j] + m[3][2] * r.m[2][j]);
  }
  r.m[3][3] = 1;
  return r;
}

}  // namespace orbelia::engine
