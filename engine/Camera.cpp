// Projection figures, aim and target-distance operations of the camera.
#include "engine/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/ObjectVisitor.h"

namespace orbelia::engine {
namespace {

// Derives the camera's projection from a focal length and its view matrix from its position and
// target. The frustum is the base: the field of view, the sky dome radius and projectToView's
// pixel positions all follow from it, so they must be given the same viewport size to agree.
// Nothing is cached here; each call works from the current settings and absolute positions.
constexpr double kMillimetresPerInch = 25.4;

}  // namespace

void Camera::setFocalLength(float focalLength) {
  // An infinite lens would put the near plane at infinity: treated as no number at all.
  focalLength_ = (!std::isfinite(focalLength) || focalLength <= 0.0f) ? 1.0f : focalLength;
}

Frustum Camera::frustum(int widthPx, int heightPx) const {
  // A side of 0, as in a minimized window, counts as 1 so that nothing divides by zero.
  const double w = std::max(widthPx, 1);
  const double h = std::max(heightPx, 1);
  const double m = std::max(w, h);
  Frustum f;
  // For focal length 50, bias 0.1 and 800 × 600: near is 9600 / 20320 × 0.1 ≈ 0.047, right is 0.05
  // and top 0.0375, about 93° across. The bias scales all of them alike, so it cancels out of the
  // angles.
  f.nearDistance =
      double(focalLength_) * 2.0 * kPixelsPerInch / (kMillimetresPerInch * m) * nearPlaneBias;
  f.right = double(nearPlaneBias) * w / (2.0 * m);
  f.left = -f.right;
  f.top = double(nearPlaneBias) * h / (2.0 * m);
  f.bottom = -f.top;
  return f;
}

bool projectToView(const Frustum& f, int widthPx, int heightPx, const Vec3d& eyePoint, double& xPx,
                   double& yPx) {
  // Also guards the division by w below. On false, xPx and yPx are left untouched.
  if (eyePoint.z >= 0) return false;
  const double w = -eyePoint.z;
  const double xNdc = (2 * f.nearDistance / (f.right - f.left) * eyePoint.x -
                       (f.right + f.left) / (f.right - f.left) * w) /
                      w;
  const double yNdc = (2 * f.nearDistance / (f.top - f.bottom) * eyePoint.y -
                       (f.top + f.bottom) / (f.top - f.bottom) * w) /
                      w;
  xPx = (xNdc + 1) / 2 * widthPx;
  // Normalized y points up while pixel rows count down, hence 1 - yNdc: the top edge, yNdc = 1,
  // gives row 0.
  yPx = (1 - yNdc) / 2 * heightPx;
  return true;
}

FieldOfView Camera::fieldOfView(int widthPx, int heightPx) const {
  const Frustum f = frustum(widthPx, heightPx);
  return {radToDeg(2.0 * std::atan(f.right / f.nearDistance)),
          radToDeg(2.0 * std::atan(f.top / f.nearDistance))};
}

double Camera::skyDomeRadius(int widthPx, int heightPx) const {
  return 0.9 * (frustum(widthPx, heightPx).nearDistance + double(depthOfView));
}

Matrix4d Camera::viewMatrix() const {
  const Matrix4d& abs = absoluteMatrix();
  const Vec3d eye = abs.row(3);
  Vec3d forward = target_ ? target_->absolutePositionD() - eye : abs.row(2);
  // A target exactly at the eye gives no direction; looking along -Z then avoids normalizing a
  // zero vector.
  forward = length(forward) > 0 ? normalized(forward) : Vec3d{0, 0, -1};
  Vec3d worldUp = normalized(Vec3d(up()));
  Vec3d side = cross(forward, worldUp);
  // Both vectors have unit length, so this length is the sine of the angle between them. The
  // substitute axis is X unless forward nearly lies along X, then Z, so the second cross product
  // cannot vanish.
  if (length(side) < 1e-9) {
    // Looking straight along the up axis: any side axis keeps the picture defined.
    side = cross(forward, std::abs(forward.x) < 0.9 ? Vec3d{1, 0, 0} : Vec3d{0, 0, 1});
  }
  side = normalized(side);
  const Vec3d trueUp = cross(side, forward);
  // Columns of the world-to-eye matrix: the eye looks down its -Z with trueUp as +Y.
  const Vec3d columns[3] = {side, trueUp, -forward};
  Matrix4d view;
  for (int j = 0; j < 3; ++j) {
    view.m[0][j] = columns[j].x;
    view.m[1][j] = columns[j].y;
    view.m[2][j] = columns[j].z;
    // The last row holds the translation, since points are multiplied as row vectors; it brings
    // the eye to the origin.
    view.m[3][j] = -dot(columns[j], eye);
  }
  return view;
}

float Camera::targetDistance() const {
  if (target_ == nullptr) return 0;
  return float(length(absolutePositionD() - target_->absolutePositionD()));
}

void Camera::scaleTargetDistance(float ratio) {
  if (target_ == nullptr) return;
  const Vec3d t = target_->absolutePositionD();
  // Ratio 0.5 takes a distance of 10 to 5; 0 puts the camera on the target, and a negative ratio
  // puts it on the far side.
  setAbsolutePosition(t + (absolutePositionD() - t) * double(ratio));
}

void Camera::accept(ObjectVisitor& visitor) const { visitor.visit(*this); }

}  // namespace orbelia::engine
