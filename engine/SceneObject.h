// The scene-graph node: placement relative to the parent, owned children in declaration
// order, visibility, and the scene operations that move and turn objects.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/Math.h"

namespace orbelia::engine {

class ObjectVisitor;

// Placement relative to the parent, held in double precision so that hours of small turns
// and revolutions neither shrink nor skew the frames. Direction and Up are unit vectors.
struct Placement {
  Vec3d position{0, 0, 0};
  Vec3d direction{0, 0, 1};
  Vec3d up{0, 1, 0};
  Vec3d scale{1, 1, 1};
};

class SceneObject {
 public:
  explicit SceneObject(std::string name = {});
  virtual ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& name() const { return name_; }
  SceneObject* parent() const { return parent_; }

  // Creates a child of kind T at the end of the children (declaration order).
  template <typename T, typename... Args>
  T& createChild(Args&&... args) {
    auto child = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *child;
    adoptChild(std::move(child));
    return ref;
  }
  SceneObject& adoptChild(std::unique_ptr<SceneObject> child);
  std::span<const std::unique_ptr<SceneObject>> children() const { return children_; }
  // The first object of that name in this subtree (depth first, this object included).
  SceneObject* findByName(const std::string& name);

  // 32-bit interface, relative to the parent.
  Vec3f position() const { return Vec3f(placement_.position); }
  Vec3f direction() const { return Vec3f(placement_.direction); }
  Vec3f up() const { return Vec3f(placement_.up); }
  Vec3f scale() const { return Vec3f(placement_.scale); }
  // Left = Up × Direction, the local +X axis.
  Vec3f left() const { return Vec3f(cross(placement_.up, placement_.direction)); }
  void setPosition(const Vec3f& position);
  // Direction and Up are stored normalised as given; a declaration sets both consistently.
  void setDirection(const Vec3f& direction);
  void setUp(const Vec3f& up);
  void setScale(const Vec3f& scale);
  const Placement& placement() const { return placement_; }
  void setPlacement(const Placement& placement);

  bool visible() const { return visible_; }
  // Hides or shows the object together with its subtree.
  void setVisible(bool visible) { visible_ = visible; }

  // Placement in the world: local matrix composed up the parent chain.
  Matrix4d localMatrix() const;
  const Matrix4d& absoluteMatrix() const;
  Vec3d absolutePositionD() const { return absoluteMatrix().row(3); }
  Vec3f absolutePosition() const { return Vec3f(absolutePositionD()); }
  // Unit axes of the absolute placement.
  Vec3f absoluteUp() const { return Vec3f(normalized(absoluteMatrix().row(1))); }
  Vec3f absoluteDirection() const { return Vec3f(normalized(absoluteMatrix().row(2))); }

  // Recorded angles in degrees.
  float pitchAngle() const { return pitchAngleDeg_; }
  float rollAngle() const { return rollAngleDeg_; }
  float turnAngle() const { return turnAngleDeg_; }
  // Records the pitch an object was declared with, turning nothing (its Direction and Up
  // already include the tilt).
  void declarePitchAngle(float pitchDeg) { pitchAngleDeg_ = pitchDeg; }
  // Turns Direction and Up about the right axis Direction × Up by (p − recorded pitch); a
  // positive difference turns Direction towards Up. Then records p.
  void setPitchAngle(float pitchDeg);
  // Turns Up about Direction by (r − recorded roll); a positive difference turns Up towards
  // the right axis Direction × Up. Then records r.
  void setRollAngle(float rollDeg);
  // Direction (0, 0, 1), Up (0, 1, 0), recorded pitch, turn and roll 0; position and scale stay.
  void resetOrientation();

  // Turns Direction about Up; a positive angle turns it towards the right axis Direction × Up
  // (clockwise seen from the tip of Up). Position and Up stay.
  void spinAboutUp(float angleDeg);
  // Moves the object on a sphere about centre's absolute position: the polar angle from the
  // object's own absolute up axis grows by pitchDeltaDeg (kept within 0.025 rad of either
  // pole), then the point turns about that axis by turnDeltaDeg, counter-clockwise seen from
  // its tip. Direction and Up stay; nothing happens without a centre.
  void revolveAround(const SceneObject* centre, float pitchDeltaDeg, float turnDeltaDeg);
  // Moves the object (with its subtree) to the end of newParent's children; the placement
  // numbers stay and are read in the new parent's frame from then on. Refused (returns false)
  // for a root object and when newParent is this object or lies below it.
  bool reparentTo(SceneObject& newParent);
  // Converts an absolute position into this object's parent frame and stores it.
  void setAbsolutePosition(const Vec3d& absolutePosition);

  // Called on every cadencer step before the program's handler, with the step in seconds.
  virtual void progress(double deltaTimeS);
  // Dispatches to the visitor's overload for this object's kind.
  virtual void accept(ObjectVisitor& visitor) const;

 private:
  void invalidateAbsolute() const;
  void orthonormaliseKeepingDirection();
  void orthonormaliseKeepingUp();

  std::string name_;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  Placement placement_;
  bool visible_ = true;
  float pitchAngleDeg_ = 0;
  float rollAngleDeg_ = 0;
  float turnAngleDeg_ = 0;
  mutable Matrix4d absoluteCache_;
  mutable bool absoluteValid_ = false;
};

// Calls f(object) for the object and every object below it, parents before children, in
// declaration order.
template <typename F>
void forEachInTree(SceneObject& object, F&& f) {
  f(object);
  for (const auto& child : object.children()) forEachInTree(*child, f);
}
template <typename F>
void forEachInTree(const SceneObject& object, F&& f) {
  f(object);
  for (const auto& child : object.children()) forEachInTree(std::as_const(*child), f);
}

}  // namespace orbelia::engine
