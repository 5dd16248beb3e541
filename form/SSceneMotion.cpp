// The frame step: the camera tour (approach, orbit with its pitch swing, next target),
// then the simulated clock and the motion of every body.
#include <cmath>

#include "engine/Camera.h"
#include "form/Motion.h"
#include "form/SScene.h"

namespace orbelia::form {
namespace {

// Converts a rate times a step into the 32-bit angle the scene operations take.
float angleDeg(double ratePerHour, float h) { return static_cast<float>(ratePerHour * h); }

}  // namespace

void TForm1::GLCadencer1Progress(double deltaTimeS, double) {
  const auto h = static_cast<float>(static_cast<double>(FTimeScale) * deltaTimeS);
  CameraStep(h, deltaTimeS);
  FSimTime += h / 24.0;
  MoveBodies(h);
}

void TForm1::TourProgress(double deltaTimeS, double newTimeS) {
  const int steps = tourSteps_.advance(deltaTimeS);
  for (int i = 0; i < steps; ++i) GLCadencer1Progress(FixedSteps::kStepS, newTimeS);
}

void TForm1::MoveBodies(float h) {
  for (const MotionRow& row : kMotionTable) {
    engine::Sphere& body = *(objects_.*row.body);
    const engine::SceneObject* centre = row.centre ? objects_.*row.centre : nullptr;
    const auto spin = [&] {
      if (row.spinDegPerHour) body.spinAboutUp(angleDeg(*row.spinDegPerHour, h));
    };
    const auto revolve = [&] {
      if (centre) body.revolveAround(centre, 0, angleDeg(row.revolutionDegPerHour, h));
    };
    if (row.revolveFirst) {
      revolve();
      spin();
    } else {
      spin();
      revolve();
    }
    if (row.followDegPerHour && &body == FTargetBody) {
      objects_.GLCameraTarget->spinAboutUp(angleDeg(*row.followDegPerHour, h));
    }
  }
}

void TForm1::CameraStep(float h, double deltaTimeS) {
  engine::Camera& camera = *objects_.GLCamera1;
  const float d = camera.targetDistance();
  const float a = FApproachDistance;
  float f = 0;
  if (d > 100 * a) {
    f = 0.5f;
  } else if (d > 10 * a) {
    f = 0.8f;
  } else if (d > a) {
    f = 0.99f;
  } else if (FOrbitFramesLeft > 0) {
    OrbitFrame(h, deltaTimeS);
    return;
  } else {
    SelectRandomTarget();
    return;
  }
  engine::Vec3f position = camera.position();
  position.y = position.y * f;
  camera.setPosition(position);
  camera.scaleTargetDistance(f);
}

void TForm1::OrbitFrame(float h, double deltaTimeS) {
  engine::DummyCube& rig = *objects_.GLCameraTarget;
  --FOrbitFramesLeft;
  rig.spinAboutUp(FOrbitTurnRate * h);
  if (FPitchSettled) {
    // The swing runs on real time: a period of 20π s whatever the time scale.
    rig.setPitchAngle(static_cast<float>(std::sin(FSwingTime / 10.0) * FSwingAmplitude));
    FSwingTime = static_cast<float>(FSwingTime + deltaTimeS);
    return;
  }
  const float pitch = rig.pitchAngle();
  if (pitch > 0) {
    rig.setPitchAngle(pitch - 1);
  } else if (pitch < 0) {
    rig.setPitchAngle(pitch + 1);
  } else {
    FPitchSettled = true;
  }
  FSwingTime = 0;
}

void TForm1::SelectRandomTarget() {
  std::int32_t index = 0;
  do {
    index = random_.Random(static_cast<std::int32_t>(std::size(kTargets)));
  } while (index == FLastRandomIndex);
  FLastRandomIndex = index;
  SelectTarget(static_cast<std::uint32_t>(index));
}

void TForm1::SelectTarget(std::uint32_t index) {
  if (index >= std::size(kTargets)) return;
  engine::SceneUpdateGuard update(GLScene1_);
  const TargetRow& row = kTargets[index];
  engine::Sphere& body = *(objects_.*row.body);
  engine::DummyCube& rig = *objects_.GLCameraTarget;

  FTargetBody = &body;
  FApproachDistance = row.approachDistanceUnits;
  rig.reparentTo(body);
  rig.resetOrientation();
  FTargetName = row.name;

  for (scene::SphereField major : kMajorBodies) (objects_.*major)->setVisible(false);
  body.setVisible(true);
  // The Moon is drawn with the Earth; the planets' parent is the root pivot, never hidden.
  if (body.parent() != objects_.GLSun && body.parent()) body.parent()->setVisible(true);

  if (ScreenSaver1_->InPreview()) FApproachDistance = FApproachDistance * kPreviewDistanceFactor;
  // While a planet is toured the Sun is hidden and its glare comes from the lens flare.
  objects_.GLLensFlare1->setVisible(FTargetBody != objects_.GLSun);

  // The start point, in the rig's x-z plane. The target's centre itself gives the camera
  // no view, so that one point is drawn again.
  engine::Vec3f start;
  do {
    start.x = static_cast<float>(random_.Random(1000));
    start.y = static_cast<float>(random_.Random(0));
    start.z = static_cast<float>(random_.Random(1000));
  } while (start.x == 0 && start.z == 0);
  objects_.GLCamera1->setPosition(start);

  FSwingAmplitude = static_cast<float>(20 - 40 * random_.Random());
  FPitchSettled = false;
  FSwingTime = 0;
  rig.setRollAngle(FSwingAmplitude);
  FOrbitFramesLeft = random_.Random(3000) + 500;
  do {
    FOrbitTurnRate = static_cast<float>(40 - 80 * random_.Random());
  } while (std::fabs(FOrbitTurnRate) <= 10);
}

}  // namespace orbelia::form
