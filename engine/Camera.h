// The camera: focal length and the infinite-perspective projection it gives, aim at a target
// object with a fixed world up, and the distance operations of the camera tour.
#pragma once

#include "engine/SceneObject.h"

namespace orbelia::engine {

// Extent of the view at the near plane, as for glFrustum; the far plane is at infinity.
struct Frustum {
  double left = 0;
  double right = 0;
  double bottom = 0;
  double top = 0;
  double nearDistance = 0;
};

// An eye-space point (the camera looks down -z) to pixels of a widthPx × heightPx view seen
// through frustum: x right, y down from the top-left. False for a point at or behind the eye.
bool projectToView(const Frustum& frustum, int widthPx, int heightPx, const Vec3d& eyePoint,
                   double& xPx, double& yPx);

struct FieldOfView {
  double horizontalDeg = 0;
  double verticalDeg = 0;
};

class Camera : public SceneObject {
 public:
  // Screen density the focal length is measured against.
  static constexpr double kPixelsPerInch = 96;

  using SceneObject::SceneObject;

  // Millimetres of a 35 mm camera's lens: 50 is a normal view, smaller is wider.
  float focalLength() const { return focalLength_; }
  // Values ≤ 0, NaN and infinities become 1.
  void setFocalLength(float focalLength);
  // Scene units beyond the near plane that the sky dome must lie within.
  float depthOfView = 300;
  // Scales the near plane (and the view's extent at it) without changing the field of view:
  // a nearer plane lets the camera come closer to a body before it is cut away.
  float nearPlaneBias = 0.1f;

  SceneObject* targetObject() const { return target_; }
  void setTargetObject(SceneObject* target) { target_ = target; }

  // Near distance n = focal × 2 × 96 / (25.4 × M) × bias, view ±bias × W / 2M across and
  // ±bias × H / 2M up, M the larger of the viewport's sides in pixels.
  Frustum frustum(int widthPx, int heightPx) const;
  FieldOfView fieldOfView(int widthPx, int heightPx) const;
  // Radius of the eye-centred sky dome: 0.9 × (near distance + DepthOfView).
  double skyDomeRadius(int widthPx, int heightPx) const;
  // World-to-eye matrix: eye at the camera's world position looking at the target's (along
  // its own absolute Direction without a target), with Up taken as world up.
  Matrix4d viewMatrix() const;

  // Distance between the absolute positions of the camera and its target (0 without one).
  float targetDistance() const;
  // Moves the camera along the line to its target so that the distance becomes ratio times
  // the old one; Direction and Up stay.
  void scaleTargetDistance(float ratio);

  void accept(ObjectVisitor& visitor) const override;

 private:
  float focalLength_ = 50;
  SceneObject* target_ = nullptr;
};

}  // namespace orbelia::engine
