// The camera tour: target choice and visibility, the random start, the approach bands,
// the orbit with its pitch swing, and the keys that steer it.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>

#include "form/Motion.h"
#include "tests/unit/FormFixture.h"

namespace orbelia::form {
namespace {

using TourTest = testing::MainFormFixture;

TEST_F(TourTest, EveryTargetShowsItselfAndHidesTheOtherMajorBodies) {
  create();
  const auto& o = objects();
  for (std::uint32_t index = 0; index < std::size(kTargets); ++index) {
    form->SelectTarget(index);
    // The table stores pointers to members, so each entry is resolved against this form's objects.
    engine::Sphere* target = o.*kTargets[index].body;
    EXPECT_EQ(form->TargetBody(), target);
    EXPECT_EQ(form->TargetName(), kTargets[index].name);
    // The camera rig hangs on the chosen body, which is why camera positions in these tests count
    // from that body's centre.
    EXPECT_EQ(o.GLCameraTarget->parent(), target);
    for (scene::SphereField major : kMajorBodies) {
      // Earth is the one exception: it stays visible while the Moon is the target.
      const bool expected = o.*major == target || (target == o.GLMoon && major == &S::GLEarth);
      EXPECT_EQ((o.*major)->visible(), expected) << kTargets[index].name;
    }
    EXPECT_EQ(o.GLLensFlare1->visible(), target != o.GLSun) << kTargets[index].name;
    EXPECT_EQ(form->ApproachDistance(), kTargets[index].approachDistanceUnits);
  }
}

TEST_F(TourTest, PreviewKeepsTheCameraTwentyTimesFarther) {
  fake.os.windows[0x2000] = {0, 0, 152, 112};
  // The preview's parent window is passed as decimal text, so 0x2000 travels as "8192".
  create({"/p", std::to_string(0x2000)});
  form->SelectTarget(0);
  // 800 is 20 * 40 and, for index 3 below, 5 is 20 * 0.25.
  EXPECT_EQ(form->ApproachDistance(), 800.0f);
  form->SelectTarget(3);
  EXPECT_EQ(form->ApproachDistance(), 5.0f);
}

TEST_F(TourTest, RandomDrawsStayInTheirRanges) {
  create();
  std::set<std::int32_t> firsts;
  for (std::uint32_t seed = 1; seed <= 400; ++seed) {
    form->Random().Seed(seed);
    // The remainder runs through indices 0 to 10, so the draws are checked on different targets.
    form->SelectTarget(seed % 11);
    const auto& o = objects();
    const engine::Vec3f start = o.GLCamera1->position();
    EXPECT_EQ(start.y, 0.0f);
    EXPECT_TRUE(start.x >= 0 && start.x < 1000 && start.z >= 0 && start.z < 1000);
    // One coordinate may be 0 but not both, since that would start the camera in the centre of its
    // target.
    EXPECT_FALSE(start.x == 0 && start.z == 0);
    // The turn may go either way, but its size stays above 10 and so never comes close to standing
    // still.
    EXPECT_GT(std::fabs(form->OrbitTurnRate()), 10.0f);
    EXPECT_LE(std::fabs(form->OrbitTurnRate()), 40.0f);
    EXPECT_GT(form->SwingAmplitude(), -20.0f);
    EXPECT_LE(form->SwingAmplitude(), 20.0f);
    // The same draw serves twice, as the rig's roll and as the height of the pitch swing.
    EXPECT_FLOAT_EQ(o.GLCameraTarget->rollAngle(), form->SwingAmplitude());
    EXPECT_GE(form->OrbitFramesLeft(), 500);
    EXPECT_LE(form->OrbitFramesLeft(), 3499);
    EXPECT_FALSE(form->PitchSettled());
  }
}

TEST_F(TourTest, RandomChoiceNeverRepeatsItsOwnLastButMayRepeatAKeysChoice) {
  create();
  std::int32_t previous = form->LastRandomIndex();
  bool sameAsKeyChoice = false;
  for (int i = 0; i < 300; ++i) {
    form->SelectTarget(3);  // a key's choice is not remembered
    EXPECT_EQ(form->LastRandomIndex(), previous);
    form->SelectRandomTarget();
    EXPECT_NE(form->LastRandomIndex(), previous);
    // Index 3 was chosen by key just before each draw. If that choice were remembered, no draw
    // could give 3 and the flag would stay false.
    sameAsKeyChoice = sameAsKeyChoice || form->LastRandomIndex() == 3;
    previous = form->LastRandomIndex();
  }
  EXPECT_TRUE(sameAsKeyChoice);
}

TEST_F(TourTest, EarthApproachFromAThousandTakesSixNineAndTwoHundredTwelveFrames) {
  create();
  // With time stopped, the distance changes through the approach alone. The position is set after
  // the target is selected, because selecting places the camera at a random start.
  form->SetTimeScale(0);
  form->SelectTarget(3);
  objects().GLCamera1->setPosition({1000, 0, 0});
  int frames[3] = {0, 0, 0};
  const float factors[3] = {0.5f, 0.8f, 0.99f};
  for (int frame = 0; frame < 1000; ++frame) {
    const float before = objects().GLCamera1->targetDistance();
    // Ends the loop on arrival; the limit of 1000 frames just stops a run that never arrives.
    if (before <= form->ApproachDistance()) break;
    step(0.016);
    const float ratio = objects().GLCamera1->targetDistance() / before;
    for (int band = 0; band < 3; ++band) {
      // Sorts each frame by the factor it applied to the distance; a frame matching none of the
      // three is not counted, so the totals below would come out short.
      if (std::fabs(ratio - factors[band]) < 1e-4f) ++frames[band];
    }
    EXPECT_NEAR(objects().GLCamera1->position().y, 0.0f, 1e-6f) << "the camera stays level";
  }
  // Six halvings take 1000 to 15.6, nine steps of 0.8 take that to 2.10, and 0.99 needs 212 steps
  // to pass 0.25: after 211 the distance is still 0.2516, after 212 it is 0.2491.
  EXPECT_EQ(frames[0], 6);
  EXPECT_EQ(frames[1], 9);
  EXPECT_EQ(frames[2], 212);
}

TEST_F(TourTest, OrbitSettlesThenSwingsAndCountsDownEvenWithTimeStopped) {
  create();
  form->SetTimeScale(0);
  form->SelectTarget(6);
  objects().GLCamera1->setPosition({1, 0, 0});  // already within the approach distance
  const std::int32_t frames = form->OrbitFramesLeft();
  const engine::Vec3f rigDirection = objects().GLCameraTarget->direction();
  // The first frame does nothing to the pitch but mark it settled, yet it uses up one orbit frame.
  step(0.5);
  EXPECT_TRUE(form->PitchSettled()) << "the pitch starts at exactly 0";
  EXPECT_EQ(form->OrbitFramesLeft(), frames - 1);
  EXPECT_EQ(objects().GLCameraTarget->direction(), rigDirection) << "no circling at scale 0";
  step(0.5);
  EXPECT_FLOAT_EQ(objects().GLCameraTarget->pitchAngle(), 0.0f) << "the swing starts at sin(0)";
  step(0.5);
  // The swing's phase grows by a tenth of the frame time after each use, so the third frame sees
  // 0.5 / 10 = 0.05. With an amplitude of 20 that is a pitch of about 1 degree.
  EXPECT_NEAR(objects().GLCameraTarget->pitchAngle(),
              std::sin(0.5f / 10.0f) * form->SwingAmplitude(), 1e-4);
  // Settling and swinging frames count alike: three steps, three frames fewer.
  EXPECT_EQ(form->OrbitFramesLeft(), frames - 3);
}

TEST_F(TourTest, TheLastOrbitFrameSwitchesTargetsWithoutAnApproachStep) {
  create();
  form->SetTimeScale(0);
  form->SelectTarget(7);
  objects().GLCamera1->setPosition({1, 0, 0});
  const std::int32_t previousRandom = form->LastRandomIndex();
  const int orbitFrames = form->OrbitFramesLeft();
  // Uses up the whole orbit. The count reaches 0 with Saturn still the target, because the switch
  // waits for the following frame.
  step(0.016, orbitFrames);
  EXPECT_EQ(form->OrbitFramesLeft(), 0);
  EXPECT_EQ(form->TargetBody(), objects().GLSaturn);
  step(0.016);
  EXPECT_NE(form->LastRandomIndex(), previousRandom);
  const engine::Vec3f start = objects().GLCamera1->position();
  // Fresh starts have whole coordinates. An approach step in the same frame would scale them and
  // usually leave a fraction, as halving 333 gives 166.5.
  EXPECT_EQ(start.x, std::floor(start.x)) << "the camera stands at its fresh start point";
  EXPECT_EQ(start.z, std::floor(start.z));
}

TEST_F(TourTest, KeysChooseTargetsAndStepTheTimeScale) {
  create();
  // Digits are not plain indices throughout: '3' picks index 3, but '4' picks 5 and '9' picks 10.
  const std::pair<char, std::uint32_t> digits[] = {{'0', 0}, {'3', 3}, {'4', 5}, {'9', 10}};
  for (const auto& [key, index] : digits) {
    char typed = key;
    fake.lastForm->type(typed);
    EXPECT_EQ(form->TargetBody(), objects().*kTargets[index].body) << key;
  }
  char plus = '+', minus = '-';
  fake.lastForm->type(plus);
  // Each key moves the scale by 0.1, so one plus gives 1.1 and two minuses then give 0.9.
  EXPECT_FLOAT_EQ(form->TimeScale(), 1.1f);
  fake.lastForm->type(minus);
  fake.lastForm->type(minus);
  EXPECT_FLOAT_EQ(form->TimeScale(), 0.9f);
  const std::int32_t lastRandom = form->LastRandomIndex();
  char space = ' ';
  fake.lastForm->type(space);
  EXPECT_NE(form->LastRandomIndex(), lastRandom);
  // None of the steering keys above may count as a key that ends the saver.
  EXPECT_FALSE(fake.application.terminated_);
}

TEST_F(TourTest, AnyOtherKeyEndsThroughTheCloseRequestOrAtOnceInThePreview) {
  create();
  char key = 'q';
  fake.lastForm->type(key);
  EXPECT_TRUE(fake.lastForm->closed_);
  EXPECT_TRUE(fake.application.terminated_);
  EXPECT_FALSE(form->GLCadencer1().enabled);
  EXPECT_FALSE(form->Timer1().enabled());

  // The preview needs a platform of its own, as the first one has already been terminated, and its
  // arguments are set before the form is constructed.
  testing::FakePlatform preview;
  preview.os.windows[0x2000] = {0, 0, 152, 112};
  preview.os.arguments = {"/p", std::to_string(0x2000)};
  TForm1 previewForm(preview.platform);
  char escape = '\x1b';
  preview.lastForm->type(escape);
  EXPECT_TRUE(preview.application.terminated_);
  EXPECT_FALSE(preview.lastForm->closed_) << "no close request in the preview";
  EXPECT_FALSE(preview.settings.keys.count(settingsKeyPath())) << "nothing saved";
}

TEST_F(TourTest, RefusedPasswordKeepsTheSaverRunningAfterAKey) {
  // Three things together make a refusal: the password setting is on, the library offers the
  // verifying function, and that function answers no. They are all in place before the form is
  // created.
  fake.settings.keys["Control Panel\\Desktop"]["ScreenSaveUsePassword"] =
      testing::FakeSettingsStore::dword(1);
  fake.os.libraries["C:\\windows\\system32\\password.cpl"] = {"VerifyScreenSavePwd"};
  fake.os.passwordAccepted = false;
  create();
  char key = 'x';
  fake.lastForm->type(key);
  EXPECT_FALSE(fake.application.terminated_);
  EXPECT_FALSE(fake.lastForm->closed_);
}

TEST_F(TourTest, TimerTickWritesTheCaptionAndBothHudLines) {
  struct Case {
    std::uint32_t target;
    float cameraUnits;  // from the body's centre
    const char* name;
    const char* distance;  // one unit is 60000 km; Pluto's readout is a tenth of that
  };
  const Case cases[] = {
      {3, 0.25f, "Earth", "9000.0 km"},      // 0.15 units above a radius of 0.1
      {0, 40, "Sun", "1746000.0 km"},        // 29.1 units above a radius of 10.9
      {9, 1.381f, "Neptune", "60000.0 km"},  // 1 unit above a radius of 0.381
      {10, 10, "Pluto", "57660.0 km"},       // 9.61 units above a radius of 0.39, a tenth
  };
  create();
  fake.application.setMainForm(&form->Window());
  fake.application.run();
  for (const Case& c : cases) {
    form->SelectTarget(c.target);
    // Has to follow the selection, which would otherwise overwrite this position with a random
    // start.
    objects().GLCamera1->setPosition({c.cameraUnits, 0, 0});
    fake.os.timers.at(0)->tick();
    EXPECT_EQ(objects().GLHUDText1->text, std::string("Target: ") + c.name);
    EXPECT_EQ(objects().GLHUDText2->text, std::string("Distance: ") + c.distance);
    const std::string caption = fake.lastForm->caption_;
    // The frame rate is left open, while the date is day 0 because no frame has been stepped. The
    // inner replace escapes the point in the distance, so "9000.0" cannot match some other
    // character there.
    EXPECT_TRUE(std::regex_match(
        caption, std::regex(std::string(R"(\d+\.\d FPS  Time: \(YY:MM:DD:HH\)  99:12:30:00 )") +
                            "Target: " + c.name + " Distance: " +
                            std::regex_replace(c.distance, std::regex(R"(\.)"), R"(\.)"))))
        << caption;
  }
}

TEST_F(TourTest, PreviewNeverWritesTheCaptionOrTheHud) {
  fake.os.windows[0x2000] = {0, 0, 152, 112};
  create({"/p", std::to_string(0x2000)});
  const std::string caption = fake.lastForm->caption_;
  // Calls the handler directly, so the handler itself has to leave the texts alone in the preview;
  // the HUD lines keep their bare labels.
  form->Timer1Timer();
  EXPECT_EQ(fake.lastForm->caption_, caption);
  EXPECT_EQ(objects().GLHUDText1->text, "Target:");
  EXPECT_EQ(objects().GLHUDText2->text, "Distance:");
}

}  // namespace
}  // namespace orbelia::form
