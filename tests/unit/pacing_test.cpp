// Sparing the machine: the pacing rule, the tour's fixed steps at any frame rate, and the form
// that stops stepping and drawing while the display sleeps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/Camera.h"
#include "engine/Viewer.h"
#include "form/Pacing.h"
#include "form/SScene.h"
#include "tests/unit/FakePlatform.h"

namespace orbelia::testing {
namespace {

using form::FrameRateChoice;
using platform::PowerSource;

// Microseconds per frame, rounded to whole numbers. 60 a second comes out slightly longer than a
// sixtieth and 30 a second slightly shorter than two, and these remainders are what the step
// counter has to carry.
constexpr std::uint32_t k60Us = 16'667, k30Us = 33'333, k15Us = 66'667;

// The order of precedence is the run's delay, then the user's choice, then the automatic rule.
// Under the automatic rule a single dear condition is enough for 30 frames a second, and several
// together don't slow it further.
TEST(PacingRule, AutomaticSparesDearFramesAndAChoiceOrTheRunsDelayOverrides) {
  struct Case {
    const char* name;
    FrameRateChoice choice;
    PowerSource source;
    bool software, remote;
    // Empty means that no delay was given. That differs from 0, which is a real delay and removes
    // the pacing.
    std::optional<std::uint32_t> delayUs;
    std::uint32_t expectedUs;
  };
  const auto A = FrameRateChoice::Automatic;
  const auto mains = PowerSource::mains, battery = PowerSource::battery,
             saver = PowerSource::batterySaver;
  const Case cases[] = {
      {"automatic on mains with a graphics processor", A, mains, false, false, {}, k60Us},
      {"automatic on battery", A, battery, false, false, {}, k30Us},
      {"automatic with the battery saver on", A, saver, false, false, {}, k30Us},
      {"automatic on a software rasteriser", A, mains, true, false, {}, k30Us},
      {"automatic in a remote session", A, mains, false, true, {}, k30Us},
      {"automatic with everything dear", A, battery, true, true, {}, k30Us},
      {"60 chosen on battery", FrameRateChoice::Fps60, battery, true, true, {}, k60Us},
      {"30 chosen on mains", FrameRateChoice::Fps30, mains, false, false, {}, k30Us},
      {"15 chosen on mains", FrameRateChoice::Fps15, mains, false, false, {}, k15Us},
      {"15 chosen on battery", FrameRateChoice::Fps15, battery, false, false, {}, k15Us},
      {"a delay wins over automatic on battery", A, battery, false, false, 10'000, 10'000},
      {"a delay wins over a choice", FrameRateChoice::Fps15, mains, false, false, 40'000, 40'000},
      {"a delay of 0 draws as often as the loop runs", FrameRateChoice::Fps30, battery, true, false,
       0, 0},
  };
  for (const Case& c : cases) {
    const form::FramePacing pacing =
        form::choosePacing(c.choice, {c.source}, c.software, c.remote, c.delayUs);
    EXPECT_EQ(pacing.frameIntervalUs, c.expectedUs) << c.name;
  }
}

// The cap limits how much time one frame may add. At 15 a second a frame lasts 0.0667 s, so a
// fixed cap of 0.05 would drop a quarter of it and the simulation would run slow. The cap
// therefore grows with long intervals and stays at 0.05 for short ones.
TEST(PacingRule, TheCadencersCapAdmitsOneSlowFrameButStaysAtItsUsualValueOtherwise) {
  EXPECT_EQ(form::maxStepSecondsFor(0), 0.05);
  EXPECT_EQ(form::maxStepSecondsFor(k60Us), 0.05);
  EXPECT_NEAR(form::maxStepSecondsFor(k30Us), 0.05, 1e-6);
  EXPECT_GT(form::maxStepSecondsFor(k15Us), k15Us * 1e-6) << "a frame at 15 a second is cut";
  EXPECT_GT(form::maxStepSecondsFor(100'000), 0.1) << "the longest delay is cut";
}

// Frame time is added up and paid out in whole steps of a sixtieth. At 100 frames a second the
// first 0.01 s is too short for a step, the second makes 0.02 s and pays one, and 0.0033 s is
// carried. The fifth frame reaches 0.05 s, exactly three steps in all, so a rounding error there
// must not delay the third.
TEST(FixedSteps, FramesHoldWholeSixtiethsAndCarryWhatIsLeft) {
  struct Case {
    const char* name;
    double frameS;
    int frames;
    std::vector<int> expected;  // the steps of each frame
  };
  const Case cases[] = {
      {"60 frames a second: one each", 1.0 / 60, 5, {1, 1, 1, 1, 1}},
      {"30 frames a second: two each", 1.0 / 30, 3, {2, 2, 2}},
      {"15 frames a second: four each", 1.0 / 15, 3, {4, 4, 4}},
      {"100 frames a second: the leftovers make up steps", 0.01, 6, {0, 1, 0, 1, 1, 0}},
      {"a paced 60 (16667 us): one each", k60Us * 1e-6, 4, {1, 1, 1, 1}},
      {"the cadencer's capped step", 0.05, 2, {3, 3}},
      {"no time", 0, 2, {0, 0}},
      {"a clock run backwards", -0.5, 1, {0}},
      {"a broken reading", std::numeric_limits<double>::quiet_NaN(), 1, {0}},
      {"an endless reading", std::numeric_limits<double>::infinity(), 1, {0}},
  };
  for (const Case& c : cases) {
    // The carried time belongs to the object, so a new one for each case starts from nothing.
    form::FixedSteps steps;
    std::vector<int> got;
    for (int i = 0; i < c.frames; ++i) got.push_back(steps.advance(c.frameS));
    EXPECT_EQ(got, c.expected) << c.name;
    // Leaves room for a carry a hair below zero, as when a sum that rounding left just short still
    // counts as a whole step. After a broken or endless reading this also proves that the reading
    // was not added, since a carry that is not a number would fail both comparisons.
    EXPECT_GE(steps.carriedS(), -1e-9) << c.name;
    EXPECT_LT(steps.carriedS(), form::FixedSteps::kStepS) << c.name;
  }
}

TEST(FixedSteps, AnHourOfPaced30FramesGivesAnHourOfSteps) {
  form::FixedSteps steps;
  long long total = 0;
  // 108,000 frames make 215,997.84 steps, so 0.84 of a step stays in the carry. Rounding errors
  // piling up over the hour must stay below the 0.16 that would tip it into one more.
  for (int i = 0; i < 30 * 3600; ++i) total += steps.advance(k30Us * 1e-6);
  // 3600 s of frames 33333 us apart is 3599.964 s: 215997 whole steps.
  EXPECT_EQ(total, 215'997);
}

// A renderer that draws nothing and says what kind of GL it would be.
class KindRenderer : public engine::Renderer {
 public:
  explicit KindRenderer(bool software) : software_(software) {}
  void render(const engine::Viewer&, const engine::Scene&, int, int,
              std::span<const engine::ViewPort>) override {
    drew_ = true;
  }
  // Answers true only after something was drawn, so a form that asks once before its first frame
  // would take this for a graphics processor. The software row in the pacing test thus needs the
  // form to ask again later.
  bool softwareRasteriser() const override { return drew_ && software_; }

 private:
  bool software_;
  bool drew_ = false;
};

// A full-screen saver on a fake clock. Time moves only when a test or run() moves it, so the frame
// counts don't depend on the speed of the machine running the tests.
struct SaverRun {
  explicit SaverRun(FrameRateChoice choice, std::unique_ptr<engine::Renderer> renderer = nullptr,
                    std::optional<std::uint32_t> delayUs = {}) {
    fake.os.arguments = {"/s"};
    form::FormServices services;
    services.frameRate = choice;
    services.frameIntervalUs = delayUs;
    // Null unless a test passes a renderer. The frame counter still goes up without one, which the
    // sleep tests rely on.
    services.renderer = std::move(renderer);
    form = std::make_unique<form::TForm1>(fake.platform, std::move(services));
    fake.lastForm->glSurface = [] { return true; };
  }
  // Idle passes a millisecond apart for `seconds` of the fake clock.
  void run(double seconds) {
    // Rounded, because a product such as 3.4999 thousand would lose a pass if it were cut off.
    const int passes = static_cast<int>(std::lround(seconds * 1000));
    for (int i = 0; i < passes; ++i) {
      fake.os.seconds += 0.001;
      form->Idle();
    }
  }
  std::uint64_t frames() const { return form->GLSceneViewer1().framesRendered(); }
  float distance() const { return form->Objects().GLCamera1->targetDistance(); }

  // Declared before the form, so that it is destroyed after it: the form is built over this fake's
  // platform.
  FakePlatform fake;
  std::unique_ptr<form::TForm1> form;
};

TEST(FormPacing, TheFormPacesByTheMachinesStateAndLooksAtThePowerOnlyNowAndThen) {
  struct Case {
    const char* name;
    FrameRateChoice choice;
    PowerSource source;
    bool remote;
    bool softwareRenderer;
    std::optional<std::uint32_t> delayUs;
    std::uint32_t expectedUs;
  };
  const auto A = FrameRateChoice::Automatic;
  const Case cases[] = {
      {"a plain machine", A, PowerSource::mains, false, false, {}, k60Us},
      {"a laptop on battery", A, PowerSource::battery, false, false, {}, k30Us},
      {"a remote session", A, PowerSource::mains, true, false, {}, k30Us},
      {"a software rasteriser", A, PowerSource::mains, false, true, {}, k30Us},
      {"15 chosen", FrameRateChoice::Fps15, PowerSource::mains, false, false, {}, k15Us},
      {"the run's delay", FrameRateChoice::Fps15, PowerSource::battery, false, true, 25'000,
       25'000},
  };
  for (const Case& c : cases) {
    SaverRun saver(c.choice, std::make_unique<KindRenderer>(c.softwareRenderer), c.delayUs);
    // The form already exists at this point, so it has to pick up the power source and the remote
    // session in its idle passes, not in its constructor.
    saver.fake.os.power.source = c.source;
    saver.fake.os.remote = c.remote;
    saver.run(10);
    EXPECT_NEAR(saver.form->FrameIntervalS(), c.expectedUs * 1e-6, 1e-9) << c.name;
    const double expectedFrames = 10 / (c.expectedUs * 1e-6);
    // Passes come a millisecond apart, so a frame can be drawn a little after it is due. At 60 a
    // second 600 frames are expected in ten seconds, and 5 % allows 30 more or fewer.
    EXPECT_NEAR(static_cast<double>(saver.frames()), expectedFrames, expectedFrames * 0.05)
        << c.name;
    // Ten seconds hold about 600 frames on a plain machine, so five reads at most show that the
    // form looks at intervals of seconds.
    EXPECT_LE(saver.fake.os.powerReads, 5) << c.name << ": the power is read every frame";
  }
}

TEST(FormPacing, UnpluggingTheMainsHalvesTheFrameRateWithinSeconds) {
  SaverRun saver(FrameRateChoice::Automatic);
  saver.run(2);
  ASSERT_NEAR(saver.form->FrameIntervalS(), k60Us * 1e-6, 1e-9);
  saver.fake.os.power.source = PowerSource::battery;
  // Long enough to include the form's next look at the power, whenever the last one was.
  saver.run(3.5);
  EXPECT_NEAR(saver.form->FrameIntervalS(), k30Us * 1e-6, 1e-9);
  saver.fake.os.power.source = PowerSource::mains;
  saver.run(3.5);
  EXPECT_NEAR(saver.form->FrameIntervalS(), k60Us * 1e-6, 1e-9);
}

// The tour at 15, 30 and 60 frames a second: the Earth's approach from a thousand units (six
// halvings, nine steps of 0.8, 212 of 0.99: 227 steps, 3.8 s), then the orbit's count. The
// runs are compared where all three draw a frame: every fifteenth of a second.
TEST(TourAtAnyFrameRate, TheCameraIsWhereItWouldBeAt60AtTheSameRealTime) {
  constexpr double kWakeLateS = 1e-6;
  struct Sample {
    float distance;
    std::int32_t orbitFramesLeft;
  };
  const auto startApproach = [](SaverRun& saver) {
    // Stops the bodies, so that the distance changes through the camera's own steps alone.
    saver.form->SetTimeScale(0);
    saver.form->SelectTarget(3);
    saver.form->Objects().GLCamera1->setPosition({1000, 0, 0});
  };
  // Sample times in fifteenths of a second. The approach ends at 3.8 s, or 57 fifteenths, so the
  // first six samples fall within it and the last two, at 5 s and 8 s, fall in the orbit.
  const std::vector<int> fifteenths = {2, 3, 6, 15, 36, 54, 75, 120};
  const auto tour = [&](FrameRateChoice choice, int framesPerFifteenth) {
    SaverRun saver(choice);
    startApproach(saver);
    saver.form->Idle();  // the first frame: the pace is chosen, no time has passed yet
    const double frameS = saver.form->FrameIntervalS();
    std::vector<Sample> samples;
    // Runs on across the samples: at 60 a second the first sample comes after 8 frames and the
    // second after 4 more, not after 12 more.
    int frames = 0;
    for (int fifteenth : fifteenths) {
      // Frame after frame, one frame interval apart. The loop wakes a hair after a frame is due,
      // as a real one does: exactly on time, the 32-bit build's wider sums can read a frame as a
      // hair early, and this loop, unlike the real one, would not come back for it.
      for (; frames < fifteenth * framesPerFifteenth; ++frames) {
        saver.fake.os.seconds += frameS + kWakeLateS;
        saver.form->Idle();
      }
      samples.push_back({saver.distance(), saver.form->OrbitFramesLeft()});
    }
    return samples;
  };
  // Distances after each step of the approach, to tell how many steps apart two runs are.
  std::vector<float> distanceAfterStep;
  float approachDistance = 0;
  {
    SaverRun saver(FrameRateChoice::Fps60);
    startApproach(saver);
    approachDistance = saver.form->ApproachDistance();
    distanceAfterStep.push_back(saver.distance());
    while (saver.distance() > approachDistance) {
      // Calls the progress handler directly with exactly one sixtieth, past the clock and the
      // pacing, so that each call is one tour step.
      saver.form->GLCadencer1Progress(1.0 / 60, 0);
      distanceAfterStep.push_back(saver.distance());
    }
    // The starting distance and the 227 steps after it.
    ASSERT_EQ(distanceAfterStep.size(), 228u) << "the approach's length changed";
  }
  // Exact comparison works because the runs apply the same float steps from the same start. The
  // -1000 is far from any index, so a distance on no step of the list cannot pass as a neighbour
  // of one that is.
  const auto stepOf = [&](float distance) {
    for (std::size_t i = 0; i < distanceAfterStep.size(); ++i) {
      if (distanceAfterStep[i] == distance) return static_cast<int>(i);
    }
    return -1000;
  };
  const std::vector<Sample> at60 = tour(FrameRateChoice::Fps60, 4);
  // An orbit count that had run out would no longer tell the runs apart.
  ASSERT_GT(at60.back().orbitFramesLeft, 0) << "the orbit ended before the last sample";
  for (const auto& [slower, framesPerFifteenth] :
       {std::pair{FrameRateChoice::Fps30, 2}, std::pair{FrameRateChoice::Fps15, 1}}) {
    const std::vector<Sample> got = tour(slower, framesPerFifteenth);
    for (std::size_t i = 0; i < fifteenths.size(); ++i) {
      const std::string label = std::to_string(15 * framesPerFifteenth) + " a second, " +
                                std::to_string(fifteenths[i]) + "/15 s in";
      if (at60[i].distance > approachDistance) {
        // One step of difference is allowed, because the rounded intervals and the late waking can
        // move a step to the frame before or after the sample.
        EXPECT_LE(std::abs(stepOf(got[i].distance) - stepOf(at60[i].distance)), 1)
            << label << ": " << got[i].distance << " against " << at60[i].distance;
      } else {
        // Once the approach is over the distance no longer changes, so it must match to the last
        // bit. The orbit's count then shows how far the runs are apart.
        EXPECT_EQ(got[i].distance, at60[i].distance) << label << ": the approach's end";
        EXPECT_LE(std::abs(got[i].orbitFramesLeft - at60[i].orbitFramesLeft), 1)
            << label << ": the orbit's count " << got[i].orbitFramesLeft << " against "
            << at60[i].orbitFramesLeft;
      }
    }
  }
}

TEST(DisplaySleep, NothingIsSteppedOrDrawnWhileItSleepsAndTheTourGoesOnWhereItWas) {
  SaverRun saver(FrameRateChoice::Fps60);
  saver.form->SetTimeScale(10);
  // Far enough out that the camera is still closing in when the display goes to sleep. A camera
  // already at rest would pass the checks on the distance without proving anything.
  saver.form->Objects().GLCamera1->setPosition({1.0e6f, 0, 0});  // a long approach
  saver.run(1);
  const std::uint64_t framesBefore = saver.frames();
  const float distanceBefore = saver.distance();
  const double daysBefore = saver.form->SimTime();

  saver.fake.lastForm->awake = false;
  int longestWaitMs = 0;
  // Larger than any wait the form could sensibly ask for, so the first pass replaces it.
  int shortestWaitMs = 1 << 30;
  for (int pass = 0; pass < 30; ++pass) {  // half a minute, at the waits the form asks for
    const int waitMs = saver.form->Idle();
    longestWaitMs = std::max(longestWaitMs, waitMs);
    shortestWaitMs = std::min(shortestWaitMs, waitMs);
    // The clock moves a whole second per pass, whatever wait was asked for, so the pause after
    // which the display wakes is about 30 s long.
    saver.fake.os.seconds += 1.0;
  }
  EXPECT_EQ(saver.frames(), framesBefore) << "frames were drawn for a sleeping display";
  EXPECT_EQ(saver.distance(), distanceBefore) << "the camera moved while nobody looked";
  EXPECT_EQ(saver.form->SimTime(), daysBefore) << "the clock ran while nobody looked";
  EXPECT_GE(shortestWaitMs, 500) << "the loop is kept busy while the display sleeps";
  EXPECT_LE(longestWaitMs, 1000) << "the loop must look again about once a second";

  saver.fake.lastForm->awake = true;
  // A wait of 0 sends the loop straight on to the next pass instead of leaving it at the sleeping
  // pace.
  EXPECT_EQ(saver.form->Idle(), 0);
  EXPECT_EQ(saver.frames(), framesBefore + 1) << "the first pass after waking draws";
  // Half a minute asleep adds at most the cadencer's capped step: three tour steps.
  EXPECT_LE((saver.form->SimTime() - daysBefore) * 24, 0.05 * 10 + 1e-4);
  // A tour step at most halves the distance, and the capped 0.05 s holds three steps, so the
  // camera may be at most eight times nearer. Without the cap, half a minute of steps would have
  // finished the approach at once.
  EXPECT_LE(distanceBefore / saver.distance(), std::pow(1 / 0.5f, 3) * 1.0001f);
}

TEST(DisplaySleep, MovingThePointerStillEndsTheSaverWhileTheDisplaySleeps) {
  SaverRun saver(FrameRateChoice::Automatic);
  saver.run(0.5);
  saver.fake.lastForm->awake = false;
  saver.run(2);
  saver.fake.os.cursor.x += 5;
  // Ticked by hand with no idle pass after the pointer moved, so the saver must notice it from its
  // timers. The idle loop, which slows down during sleep, is not what ends it.
  for (FakeTimer* timer : saver.fake.os.timers) timer->tick();
  EXPECT_TRUE(saver.fake.lastForm->closed_);
}

}  // namespace
}  // namespace orbelia::testing
