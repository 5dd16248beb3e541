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
  virtual void visit(SceneObject&) {}
  virtual void visit(DummyCube&) {}
  virtual void visit(Sphere&) {}
  virtual void visit(Disk&) {}
  virtual void visit(SkyDome&) {}
  virtual void visit(Lines&) {}
  virtual void visit(LightSource&) {}
  virtual void visit(LensFlare&) {}
  virtual void visit(HudSprite&) {}
  virtual void visit(HudText&) {}
  virtual void visit(Camera&) {}
};

}  // namespace orbelia::engine
