// The saver's scene as the scene benchmarks build it, and the views they aim its camera at.
#pragma once

#include <memory>

#include "engine/BitmapFont.h"
#include "engine/Scene.h"
#include "scene/SolarSystem.h"
#include "scene/StarTables.h"

namespace orbelia::bench {

// A view: the body the camera looks at and where the camera stands from its centre.
struct View {
  const char* label;
  engine::Sphere* scene::SolarSystem::*target;
  engine::Vec3d offset;  // camera from the target's centre, world axes
  bool flare;
};

// The saver's scene, built as the program builds it, with or without the sky's tables.
struct BenchScene {
  explicit BenchScene(bool withSky)
      : font(scene::createHudFont()), s(scene::buildSolarSystem(graph, library, font.get())) {
    if (withSky) {
      scene::LoadStarCatalogue(s.GLSkyDome1);
      scene::LoadConstellationFigures(s.Constellations);
    }
    s.GLCamera1->setTargetObject(s.GLCameraTarget);
  }
  engine::Scene graph;
  engine::MaterialLibrary library;
  std::unique_ptr<engine::BitmapFont> font;
  scene::SolarSystem s;
};

// Points the camera at the body's centre from offset away.
inline void aim(scene::SolarSystem& s, engine::Sphere& body, const engine::Vec3d& offset) {
  s.GLCameraTarget->reparentTo(body);
  s.GLCameraTarget->setPosition({0, 0, 0});
  s.GLCamera1->setPosition(engine::Vec3f(body.absolutePositionD() + offset));
}

}  // namespace orbelia::bench
