// A main form over the fakes, created in a chosen mode, with the handles the motion and
// tour tests need.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "form/SScene.h"
#include "tests/unit/FakePlatform.h"

namespace orbelia::testing {

struct MainFormFixture : ::testing::Test {
  FakePlatform fake;
  std::unique_ptr<form::TForm1> form;

  void create(std::vector<std::string> arguments = {"/s"}, std::uint32_t seed = 7) {
    fake.os.arguments = std::move(arguments);
    form = std::make_unique<form::TForm1>(fake.platform);
    form->Random().Seed(seed);
  }
  const scene::SolarSystem& objects() const { return form->Objects(); }
  // Steps the frame handler as the cadencer would, n times.
  void step(double deltaTimeS, int n = 1) {
    for (int i = 0; i < n; ++i) form->GLCadencer1Progress(deltaTimeS, 0);
  }
  // Puts the camera far out in the rig, so that the approach outlasts a test's steps.
  void parkCameraFarOut() { objects().GLCamera1->setPosition({1.0e6f, 0, 0}); }
};

}  // namespace orbelia::testing
