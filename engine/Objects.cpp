// Settings and bookkeeping of the object kinds (drawing lives in the renderer).
#include "engine/Objects.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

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

Vec3d SkyDome::starDirection(float raDeg, float decDeg) { return bandPoint(decDeg, raDeg); }

Vec3d SkyDome::bandPoint(double elevationDeg, double azimuthDeg) {
  const double e = degToRad(elevationDeg), a = degToRad(azimuthDeg);
  return {std::cos(e) * std::cos(a), std::cos(e) * std::sin(a), std::sin(e)};
}

double SkyDome::closedInnerRadius() const {
  std::vector<std::pair<double, double>> spans;  // elevations covered, lower first
  int slices = 0;
  double inner = 1;
  for (const SkyDomeBand& band : bands_) {
    const double lo = std::min(band.startAngle, band.stopAngle);
    const double hi = std::max(band.startAngle, band.stopAngle);
    if (!band.drawn()) continue;
    // Bands meet without a crack only where their rings share corners: one slice count for
    // all, and none past a pole.
    if (!(lo >= -90 && hi <= 90) || band.slices < 3 || (slices != 0 && band.slices != slices)) {
      return 0;
    }
    slices = band.slices;
    spans.emplace_back(lo, hi);
    // Each quad of a stack is flat, its corners on the unit sphere, and all of a stack are
    // alike: the distance of one's plane from the centre bounds how near they come.
    const double step = 360.0 / band.slices;
    for (int k = 0; k < band.stacks; ++k) {
      const double e0 = lo + (hi - lo) * k / band.stacks;
      const double e1 = lo + (hi - lo) * (k + 1) / band.stacks;
      // Two corners on the ring nearer the equator, one on the other.
      const double wide = std::abs(e0) < std::abs(e1) ? e0 : e1;
      const double narrow = wide == e0 ? e1 : e0;
      const Vec3d a = bandPoint(wide, 0);
      const Vec3d normal = cross(bandPoint(wide, step) - a, bandPoint(narrow, 0) - a);
      const double n = length(normal);
      inner = n > 0 ? std::min(inner, std::abs(dot(normal, a)) / n) : 0;
    }
  }
  std::sort(spans.begin(), spans.end());
  double reached = -90;
  for (const auto& [lo, hi] : spans) {
    if (lo > reached) return 0;
    reached = std::max(reached, hi);
  }
  return reached >= 90 ? inner : 0;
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
