// The scene: the root of the object tree, the list of cameras (held outside the tree until
// hung into it), and the bracket that batches scene changes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/SceneObject.h"

namespace orbelia::engine {

class Scene {
 public:
  Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  SceneObject& root() { return *root_; }
  const SceneObject& root() const { return *root_; }
  // Creates a camera in the scene's list of cameras, outside the drawn tree; reparentTo
  // can hang it into the tree later.
  Camera& createCamera(std::string name);
  const std::vector<Camera*>& cameras() const { return cameras_; }
  // Finds an object in the tree or among the cameras still held by the scene.
  SceneObject* findByName(const std::string& name);

  // Brackets a batch of changes; brackets nest, and onSceneChanged runs once, when the
  // outermost bracket closes. An unmatched end is ignored.
  void beginSceneUpdate();
  void endSceneUpdate();
  bool updating() const { return updateDepth_ > 0; }
  std::function<void()> onSceneChanged;
  std::uint64_t changeCount() const { return changeCount_; }

  // Gives the step length to every object of the tree and the camera holder, parents first.
  void progress(double deltaTimeS);

 private:
  std::unique_ptr<SceneObject> root_;
  std::unique_ptr<SceneObject> cameraHolder_;
  std::vector<Camera*> cameras_;
  int updateDepth_ = 0;
  std::uint64_t changeCount_ = 0;
};

// Calls beginSceneUpdate now and endSceneUpdate when it leaves scope, also on an exception.
class SceneUpdateGuard {
 public:
  explicit SceneUpdateGuard(Scene& scene) : scene_(scene) { scene_.beginSceneUpdate(); }
  ~SceneUpdateGuard() { scene_.endSceneUpdate(); }
  SceneUpdateGuard(const SceneUpdateGuard&) = delete;
  SceneUpdateGuard& operator=(const SceneUpdateGuard&) = delete;

 private:
  Scene& scene_;
};

}  // namespace orbelia::engine
