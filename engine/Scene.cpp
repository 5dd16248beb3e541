// The scene root, its camera list and the scene-update bracket.
#include "engine/Scene.h"

namespace orbelia::engine {

// Keeps two separate trees, one drawn and one that holds cameras until they are reparented.
// Searches and steps take the drawn tree first, so on equal names its object wins. Update brackets
// are counted by depth.
Scene::Scene()
    : root_(std::make_unique<SceneObject>("Root")),
      cameraHolder_(std::make_unique<SceneObject>("Cameras")) {}

Camera& Scene::createCamera(std::string name) {
  Camera& camera = cameraHolder_->createChild<Camera>(std::move(name));
  // reparentTo moves only the owning pointer, so this one stays valid afterwards.
  cameras_.push_back(&camera);
  return camera;
}

SceneObject* Scene::findByName(const std::string& name) {
  if (SceneObject* found = root_->findByName(name)) return found;
  return cameraHolder_->findByName(name);
}

void Scene::beginSceneUpdate() { ++updateDepth_; }

void Scene::endSceneUpdate() {
  if (updateDepth_ == 0) return;
  if (--updateDepth_ == 0) {
    ++changeCount_;
    if (onSceneChanged) onSceneChanged();
  }
}

void Scene::progress(double deltaTimeS) {
  forEachInTree(*root_, [deltaTimeS](SceneObject& o) { o.progress(deltaTimeS); });
  forEachInTree(*cameraHolder_, [deltaTimeS](SceneObject& o) { o.progress(deltaTimeS); });
}

}  // namespace orbelia::engine
