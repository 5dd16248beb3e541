// Shared by the render tests of the declared solar system: the scene built as the program
// builds it, drawn into an OSMesa target with the HUD and the lens flare hidden, so that a
// test sees the bodies and the sky alone.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/BitmapFont.h"
#include "engine/gl/GlRenderer.h"
#include "engine/gl/offscreen/OsMesaTarget.h"
#include "scene/SolarSystem.h"

namespace orbelia::scene {

class SolarSystemRender : public ::testing::Test {
 protected:
  SolarSystemRender(int widthPx, int heightPx) : target(widthPx, heightPx) {}

  engine::OsMesaTarget target;
  engine::Scene scene;
  engine::MaterialLibrary library;
  std::unique_ptr<engine::BitmapFont> font = createHudFont();
  SolarSystem s = buildSolarSystem(scene, library, font.get());
  engine::Viewer viewer{scene, engine::createGlRenderer()};

  void SetUp() override {
    ASSERT_TRUE(target.valid()) << "no OSMesa context";
    viewer.camera = s.GLCamera1;
    s.GLCamera1->setTargetObject(s.GLCameraTarget);
    for (engine::HudText* text : {s.GLHUDText1, s.GLHUDText2}) text->setVisible(false);
    s.GLHUDSprite1->setVisible(false);
    s.GLLensFlare1->setVisible(false);
  }

  // Aims the camera at a body's centre (the camera sits outside the tree).
  void aimAt(engine::Sphere& body) {
    s.GLCameraTarget->reparentTo(body);
    s.GLCameraTarget->setPosition({0, 0, 0});
  }
};

}  // namespace orbelia::scene
