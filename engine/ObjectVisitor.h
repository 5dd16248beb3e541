// Double dispatch over the object kinds, so renderers and tools can treat each kind on its
// own without the objects knowing about them.
#pragma once

namespace orbelia::engine {

class SceneObject;
class DummyCube;
class Sphere;
class Disk;
class SkyDome;
class Lines;
class LightSource;
class LensFlare;
class HudSprite;
class HudText;
class Camera;

// Every overload does nothing unless overridden.
class ObjectVisitor {
 public:
  virtual ~ObjectVisitor() = default;
  virtual void visit(const SceneObject&) {}
  virtual void visit(const DummyCube&) {}
  virtual void visit(const Sphere&) {}
  virtual void visit(const Disk&) {}
  virtual void visit(const SkyDome&) {}
  virtual void visit(const Lines&) {}
  virtual void visit(const LightSource&) {}
  virtual void visit(const LensFlare&) {}
  virtual void visit(const HudSprite&) {}
  virtual void visit(const HudText&) {}
  virtual void visit(const Camera&) {}
};

}  // namespace orbelia::engine
