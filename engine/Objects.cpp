// Settings and bookkeeping of the object kinds (drawing lives in the renderer).
#include "engine/Objects.h"

#include <algorithm>
#include <cmath>

#include "engine/ObjectVisitor.h"

namespace orbelia::engine {
namespace {

// Stores value in field; true when that changed it.
template <typename T>
bool assignChanged(T& field, T value) {
  if (field == value) return false;
  field = value;
  return true;
}

}  // namespace

void DummyCube::accept(ObjectVisitor& visitor) const { visitor.visit(*this); }

void MaterialObject::setLibMaterial(const MaterialLibrary* library, std::string name) {
  library_ = library;
  libMaterialName_ = std::move(name);
}

const Material& MaterialObject::effectiveMaterial() const {
  if (library_ != nullptr && !libMaterialName_.empty()) {
    if (const Material* m = library_->find(libMaterialName_)) return *m;
  }
  return material_;
}

void Sphere::setRadius(float radius) {
  if (assignChanged(radius_, radius)) geometryChanged();
}
void Sphere::setSlices(int slices) {
  slices = std::max(slices, 3);
  if (assignChanged(slices_, slices)) geometryChanged();
}
void Sphere::setStacks(int stacks) {
  stacks = std::max(stacks, 2);
  if (assignChanged(stacks_, stacks)) geometryChanged();
}
void Sphere::accept(ObjectVisitor& visitor) const { visitor.visit(*this); }

void Disk::setInnerRadius(float radius) {
  if (assignChanged(innerRadius_, radius)) geometryChanged();
}
void Disk::setOuterRadius(float radius) {
  if (assignChanged(outerRadius_, radius)) geometryChanged();
}
void Disk::setSlices(int slices) {
  slices = std::max(slices, 1);
  if (assignChanged(slices_, slices)) geometryChanged();
}
void Disk::setLoops(int loops) {
  loops = std::max(loops, 1);
  if (assignChanged(loops_, loops)) geometryChanged();
}
void Disk::setStartAngle(float deg) {
  if (assignChanged(startAngleDeg_, deg)) geometryChanged();
}
void Disk::setSweepAngle(float deg) {
  if (assignChanged(sweepAngleDeg_, deg)) geometryChanged();
}
void Disk::accept(ObjectVisitor& visitor) const { visitor.visit(*this); }

float starPointSizePx(float magnitude) {
  // nearbyint rounds halves to even in the default rounding mode.
  const double k = std::nearbyint((4.5 - double(magnitude)) * 10.0);
  return k > 15 ? float(k / 10.0) : 1.5f;
}

void SkyDome::clearStars() {
  stars_.clear();
  ++starsRevision_;
}
void SkyDome::addStar(const SkyDomeStar& star) {
  stars_.push_back(star);
  ++starsRevision_;
}
void SkyDome::accept(ObjectVisitor& visitor) const { visitor.visit(*this); }

Vec3d SkyDome::starDirection(float raDeg, float decDeg) {
  const double ra = degToRad(raDeg), dec = degToRad(decDeg);
  return {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
}

void Lines::clearNodes() {
  nodes_.clear();
  ++geometryRevision_;
}
void Lines::addNode(const Vec3f& node) {
  nodes_.push_back(node);
  ++geometryRevision_;
}
void Lines::setSplineMode(LineSplineMode mode) {
  if (assignChanged(splineMode_, mode)) ++geometryRevision_;
}
void Lines::accept(ObjectVisitor& visitor) const { visitor.visit(*this); }

void LightSource::accept(ObjectVisitor& visitor) const { visitor.visit(*this); }

void LensFlare::progress(double deltaTimeS) {
  if (!dynamic) return;
  // The drawn size moves towards its goal at 10 × size per second: a tenth of a second
  // from nothing to full size.
  // A hidden flare (or one under a hidden parent) does not show, so it fades too.
  bool shown = inView_;
  for (const SceneObject* o = this; o != nullptr && shown; o = o->parent()) shown = o->visible();
  const float goal = shown ? size : 0.0f;
  const float stepPx = float(10.0 * double(size) * deltaTimeS);
  if (currentSizePx_ < goal) {
    currentSizePx_ = std::min(goal, currentSizePx_ + stepPx);
  } else {
    currentSizePx_ = std::max(goal, currentSizePx_ - stepPx);
  }
}
void LensFlare::accept(ObjectVisitor& visitor) const { visitor.visit(*this); }

void HudSprite::accept(ObjectVisitor& visitor) const { visitor.visit(*this); }
void HudText::accept(ObjectVisitor& visitor) const { visitor.visit(*this); }

}  // namespace orbelia::engine
