// Placement, tree structure and scene operations of SceneObject.
#include "engine/SceneObject.h"

#include <algorithm>
#include <cassert>

#include "engine/ObjectVisitor.h"

namespace orbelia::engine {
namespace {

// Polar angles closer than this to either pole are pushed back (radians).
constexpr double kPolarMarginRad = 0.025;
// Below this length U × N gives no usable axis and +X is taken instead.
constexpr double kMinAxisLength = 0.001;

}  // namespace

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

SceneObject& SceneObject::adoptChild(std::unique_ptr<SceneObject> child) {
  assert(child && child->parent_ == nullptr);
  child->parent_ = this;
  child->invalidateAbsolute();
  children_.push_back(std::move(child));
  return *children_.back();
}

SceneObject* SceneObject::findByName(const std::string& name) {
  if (name_ == name) return this;
  for (const auto& child : children_) {
    if (SceneObject* found = child->findByName(name)) return found;
  }
  return nullptr;
}

void SceneObject::setPosition(const Vec3f& position) {
  placement_.position = Vec3d(position);
  invalidateAbsolute();
}

void SceneObject::setDirection(const Vec3f& direction) {
  placement_.direction = normalized(Vec3d(direction));
  invalidateAbsolute();
}

void SceneObject::setUp(const Vec3f& up) {
  placement_.up = normalized(Vec3d(up));
  invalidateAbsolute();
}

void SceneObject::setScale(const Vec3f& scale) {
  placement_.scale = Vec3d(scale);
  invalidateAbsolute();
}

void SceneObject::setPlacement(const Placement& placement) {
  placement_ = placement;
  invalidateAbsolute();
}

Matrix4d SceneObject::localMatrix() const {
  const Placement& p = placement_;
  return Matrix4d::fromAxes(cross(p.up, p.direction), p.up, p.direction, p.position, p.scale);
}

const Matrix4d& SceneObject::absoluteMatrix() const {
  if (!absoluteValid_) {
    absoluteCache_ = parent_ ? localMatrix() * parent_->absoluteMatrix() : localMatrix();
    absoluteValid_ = true;
  }
  return absoluteCache_;
}

void SceneObject::invalidateAbsolute() const {
  // A subtree whose cache is already stale has stale descendants too.
  if (!absoluteValid_) return;
  absoluteValid_ = false;
  for (const auto& child : children_) child->invalidateAbsolute();
}

void SceneObject::orthonormaliseKeepingDirection() {
  Placement& p = placement_;
  p.direction = normalized(p.direction);
  p.up = normalized(p.up - p.direction * dot(p.up, p.direction));
}

void SceneObject::orthonormaliseKeepingUp() {
  Placement& p = placement_;
  p.up = normalized(p.up);
  p.direction = normalized(p.direction - p.up * dot(p.direction, p.up));
}

void SceneObject::setPitchAngle(float pitchDeg) {
  if (pitchDeg == pitchAngleDeg_) return;
  const double deltaRad = degToRad(double(pitchDeg) - double(pitchAngleDeg_));
  Placement& p = placement_;
  // A right-hand turn about Direction × Up carries Direction towards Up.
  const Vec3d rightAxis = normalized(cross(p.direction, p.up));
  p.direction = rotated(p.direction, rightAxis, deltaRad);
  p.up = rotated(p.up, rightAxis, deltaRad);
  orthonormaliseKeepingDirection();
  pitchAngleDeg_ = pitchDeg;
  invalidateAbsolute();
}

void SceneObject::setRollAngle(float rollDeg) {
  if (rollDeg == rollAngleDeg_) return;
  const double deltaRad = degToRad(double(rollDeg) - double(rollAngleDeg_));
  Placement& p = placement_;
  // A right-hand turn about Direction carries Up towards Direction × Up.
  p.up = rotated(p.up, normalized(p.direction), deltaRad);
  orthonormaliseKeepingDirection();
  rollAngleDeg_ = rollDeg;
  invalidateAbsolute();
}

void SceneObject::resetOrientation() {
  placement_.direction = {0, 0, 1};
  placement_.up = {0, 1, 0};
  pitchAngleDeg_ = 0;
  rollAngleDeg_ = 0;
  turnAngleDeg_ = 0;
  invalidateAbsolute();
}

void SceneObject::spinAboutUp(float angleDeg) {
  if (angleDeg == 0.0f) return;
  Placement& p = placement_;
  // Clockwise seen from the tip of Up: a right-hand turn by the negated angle.
  p.direction = rotated(p.direction, normalized(p.up), -degToRad(angleDeg));
  orthonormaliseKeepingUp();
  invalidateAbsolute();
}

void SceneObject::revolveAround(const SceneObject* centre, float pitchDeltaDeg,
                                float turnDeltaDeg) {
  if (centre == nullptr) return;
  const Vec3d objectPos = absolutePositionD();
  const Vec3d centrePos = centre->absolutePositionD();
  const Vec3d offset = objectPos - centrePos;
  const double distance = length(offset);
  if (distance == 0.0) return;  // at the centre there is no direction to turn
  const Vec3d n = offset / distance;
  const Vec3d u = normalized(absoluteMatrix().row(1));

  double polarRad = std::acos(std::clamp(dot(u, n), -1.0, 1.0)) + degToRad(pitchDeltaDeg);
  polarRad = std::clamp(polarRad, kPolarMarginRad, std::numbers::pi - kPolarMarginRad);
  Vec3d axis = cross(u, n);
  const double axisLength = length(axis);
  axis = axisLength < kMinAxisLength ? Vec3d{1, 0, 0} : axis / axisLength;

  Vec3d newN = rotated(u, axis, polarRad);
  newN = rotated(newN, u, degToRad(turnDeltaDeg));
  setAbsolutePosition(centrePos + normalized(newN) * distance);
}

void SceneObject::setAbsolutePosition(const Vec3d& absolutePosition) {
  placement_.position =
      parent_ ? parent_->absoluteMatrix().affineInverse().transformPoint(absolutePosition)
              : absolutePosition;
  invalidateAbsolute();
}

bool SceneObject::reparentTo(SceneObject& newParent) {
  // A root is owned by whoever created it; a move into its own subtree would make a cycle.
  if (parent_ == nullptr) return false;
  for (const SceneObject* p = &newParent; p != nullptr; p = p->parent_) {
    if (p == this) return false;
  }
  auto& siblings = parent_->children_;
  const auto it = std::find_if(siblings.begin(), siblings.end(),
                               [this](const auto& c) { return c.get() == this; });
  assert(it != siblings.end());
  std::unique_ptr<SceneObject> self = std::move(*it);
  siblings.erase(it);
  parent_ = nullptr;
  newParent.adoptChild(std::move(self));  // at the end, as a fresh addition would be
  return true;
}

void SceneObject::progress(double /*deltaTimeS*/) {}

void SceneObject::accept(ObjectVisitor& visitor) const { visitor.visit(*this); }

}  // namespace orbelia::engine
