// The main form's life over fake OS services: the creation order, the mode handlers,
// the close request and what a run writes back to the stored settings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <set>
#include <string>

#include "app/Program.h"
#include "engine/Objects.h"
#include "form/SScene.h"
#include "form/Settings.h"
#include "scene/StarTables.h"
#include "tests/unit/FakePlatform.h"

namespace orbelia::form {
namespace {

using testing::FakePlatform;
using testing::FakeSettingsStore;

// Reads back one flag from the fake store after a run. Both at() calls throw when the key or the
// value is absent, so a flag that was never written fails the test instead of passing as 0. The
// checks here are EXPECT because a gtest ASSERT can only return from a void function.
std::uint32_t storedDword(FakePlatform& fake, const std::string& name) {
  const auto& value = fake.settings.keys.at(settingsKeyPath()).at(name);
  EXPECT_EQ(value.type, platform::ValueType::dword) << name;
  std::uint32_t flag = 0;
  // The store holds raw bytes, so the number is copied out in the machine's own byte order; a cast
  // pointer could break alignment and aliasing rules.
  std::memcpy(&flag, value.data.data(), 4);
  return flag;
}

// The focal length is kept as the eight raw bytes of a double under a binary value. The type and
// size checks matter as much as the number: a form that wrote it back as a dword would fail here.
double storedFocal(FakePlatform& fake) {
  const auto& value = fake.settings.keys.at(settingsKeyPath()).at(focalLengthValueName());
  EXPECT_EQ(value.type, platform::ValueType::binary);
  EXPECT_EQ(value.data.size(), 8u);
  double focal = 0;
  std::memcpy(&focal, value.data.data(), 8);
  return focal;
}

// Plants a value as if an earlier run had saved it. It must come before the form is constructed,
// since the constructor already loads the settings. The [] also creates the settings key, so a
// test that calls this can't use the key's presence as a sign that the form wrote something.
void Store(FakePlatform& fake, const std::string& name, platform::StoredValue value) {
  fake.settings.keys[settingsKeyPath()][name] = std::move(value);
}

TEST(ProgramEntry, CreationOrderRunsTheModeBeforeFormCreateAndShowsLast) {
  FakePlatform fake;
  fake.os.arguments = {"/s"};
  // The form is looked at from inside the loop, because runProgram returns only when the run is
  // over. A failed ASSERT in the lambda leaves the lambda alone; the test body goes on.
  fake.application.whileRunning = [&] {
    auto* form = fake.lastForm;
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->visible_);
  };
  EXPECT_EQ(app::runProgram(fake.platform, {}), 0);
  EXPECT_EQ(fake.application.title_, "Orbelia Screensaver");
  const auto& log = fake.log;
  const int dispatch = log.indexOf("mutex created: Orbelia::ScreenSaver");
  const int loaded = log.indexOf("settings opened: " + settingsKeyPath());
  const int created = log.indexOf("program directory entered");
  const int mainForm = log.indexOf("main form set");
  const int loop = log.indexOf("loop started");
  const int shown = log.indexOf("form shown");
  // Only the first index needs the check against 0: the strict comparisons that follow push each
  // later index above the one before, so a missing entry can't slip through as a negative index.
  ASSERT_GE(dispatch, 0);
  EXPECT_LT(dispatch, loaded);
  EXPECT_LT(loaded, created);
  EXPECT_LT(created, mainForm);
  EXPECT_LT(mainForm, loop);
  EXPECT_LT(loop, shown);
}

// Holds a form over a fake platform. The platform is declared first so that it is destroyed last,
// after the form that refers to it.
struct FormFixture : ::testing::Test {
  FakePlatform fake;
  std::unique_ptr<TForm1> form;
  // Follows the program's own start: arguments, form, main form, loop. The arguments must be in
  // place before the constructor, which already acts on the mode they name.
  void create(std::vector<std::string> arguments) {
    fake.os.arguments = std::move(arguments);
    form = std::make_unique<TForm1>(fake.platform);
    fake.application.setMainForm(&form->Window());
    fake.application.run();
  }
  // The timer is picked by its position, second in the fake's list, so a change to the timers the
  // form makes can shift it. at() throws if there are fewer than two.
  testing::FakeTimer& pollTimer() { return *fake.os.timers.at(1); }
  // Ends a saver run the way a user does. The pointer's position is polled, so the one-pixel move
  // has no effect until the timer ticks.
  void movePointerAndTick() {
    fake.os.cursor.x += 1;
    pollTimer().tick();
  }
};

// With an empty store, every value checked after the close must come from the form's defaults: 50
// for the focal length and 1 for each of the three flags.
TEST_F(FormFixture, FirstRunShowsTheHudAndWritesTheDefaultsBack) {
  create({"/s"});
  EXPECT_TRUE(form->HudVisible());
  EXPECT_EQ(form->FocalLength(), 50.0f);
  EXPECT_TRUE(form->Timer1().enabled()) << "FormShow starts the HUD timer in the saver";
  EXPECT_FALSE(form->SaverRunning());
  EXPECT_FALSE(form->PreviewMode());
  movePointerAndTick();
  EXPECT_TRUE(fake.lastForm->closed_);
  EXPECT_EQ(storedFocal(fake), 50.0);
  EXPECT_EQ(storedDword(fake, hookKeyboardValueName()), 1u);
  EXPECT_EQ(storedDword(fake, showHudValueName()), 1u);
  EXPECT_EQ(storedDword(fake, spareFlagValueName()), 1u);
  EXPECT_FALSE(form->Timer1().enabled());
  EXPECT_FALSE(form->GLCadencer1().enabled);
}

// Each stored value differs from its default (0 against 1, 35 against 50), so a form that wrote
// defaults back instead of what it loaded would be caught.
TEST_F(FormFixture, ARunWritesBackTheFlagsItLoaded) {
  Store(fake, showHudValueName(), FakeSettingsStore::dword(0));
  Store(fake, hookKeyboardValueName(), FakeSettingsStore::dword(0));
  Store(fake, spareFlagValueName(), FakeSettingsStore::dword(0));
  Store(fake, focalLengthValueName(), FakeSettingsStore::binaryDouble(35.0));
  create({"/s"});
  EXPECT_FALSE(form->HudVisible());
  EXPECT_EQ(form->FocalLength(), 35.0f);
  movePointerAndTick();
  EXPECT_EQ(storedDword(fake, showHudValueName()), 0u);
  EXPECT_EQ(storedDword(fake, hookKeyboardValueName()), 0u);
  EXPECT_EQ(storedDword(fake, spareFlagValueName()), 0u);
  EXPECT_EQ(storedFocal(fake), 35.0);
}

// A value of the wrong type is not converted: the dword 35 gives the default 50, not 35.
// storedFocal then checks that the dword has been replaced by an eight-byte binary value.
TEST_F(FormFixture, UnreadableFocalLengthIsWrittenBackAsAnEightByteFifty) {
  Store(fake, focalLengthValueName(), FakeSettingsStore::dword(35));
  create({"/s"});
  EXPECT_EQ(form->FocalLength(), 50.0f);
  movePointerAndTick();
  EXPECT_EQ(storedFocal(fake), 50.0);
}

// A value of the right type but with an unusable number becomes 1, unlike a value of the wrong
// type, which becomes 50. NaN is in the list because it fails every ordered comparison, so a plain
// "<= 0" test would let it through.
TEST_F(FormFixture, FocalLengthThatIsNotPositiveBecomesOne) {
  // Beyond single precision a double narrows to infinity, which no lens has either.
  for (double stored : {0.0, -20.0, std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300}) {
    // A new platform for each value keeps the problem list at one entry per run; the fixture's own
    // platform and form are not used here.
    FakePlatform fresh;
    fresh.settings.keys[settingsKeyPath()][focalLengthValueName()] =
        FakeSettingsStore::binaryDouble(stored);
    fresh.os.arguments = {"/s"};
    TForm1 run(fresh.platform);
    EXPECT_EQ(run.FocalLength(), 1.0f) << stored;
    fresh.os.cursor.x += 1;
    fresh.os.timers.at(1)->tick();
    EXPECT_EQ(storedFocal(fresh), 1.0) << stored;
    ASSERT_EQ(fresh.os.problems.size(), 1u) << stored;
    EXPECT_NE(fresh.os.problems[0].find("focal length"), std::string::npos) << fresh.os.problems[0];
  }
}

// Each value is judged by itself: the text "35" is not parsed and gives 50, the flag of another
// type gives 1, and the valid HUD flag between them keeps its 0.
TEST_F(FormFixture, BadStoredValuesAreReportedOnceAndGoodOnesKept) {
  Store(fake, focalLengthValueName(), FakeSettingsStore::string("35"));
  Store(fake, showHudValueName(), FakeSettingsStore::dword(0));
  Store(fake, spareFlagValueName(), platform::StoredValue{platform::ValueType::other, {0, 0}});
  create({"/s"});
  EXPECT_EQ(form->FocalLength(), 50.0f);
  EXPECT_FALSE(form->HudVisible()) << "the good HUD flag was dropped";
  EXPECT_EQ(fake.os.problems.size(), 2u) << "one line for each of the two bad values";
  // An idle pass and a HUD timer tick stand for the running saver; the count must still be 2 after
  // both.
  form->Idle();
  form->Timer1Timer();
  EXPECT_EQ(fake.os.problems.size(), 2u) << "reported again while running";
  movePointerAndTick();
  EXPECT_EQ(storedFocal(fake), 50.0);
  EXPECT_EQ(storedDword(fake, showHudValueName()), 0u);
  EXPECT_EQ(storedDword(fake, spareFlagValueName()), 1u);
}

// The HUD flag is stored as 1 so that a hidden HUD can only come from the preview mode, not from
// the settings.
TEST_F(FormFixture, PreviewHidesTheHudNeverStartsTheTimerAndWritesNothing) {
  Store(fake, showHudValueName(), FakeSettingsStore::dword(1));
  fake.os.windows[0x2000] = {0, 0, 152, 112};
  // The parent window's handle travels as decimal text, here "8192", and must match the window
  // registered in the fake just before.
  create({"/p", std::to_string(0x2000)});
  EXPECT_FALSE(form->HudVisible());
  EXPECT_FALSE(form->Timer1().enabled());
  EXPECT_TRUE(form->ScreenSaver1().InPreview());
  EXPECT_FALSE(form->PreviewMode()) << "FormCreate clears it; InPreview is the reliable test";
  EXPECT_TRUE(form->GLCadencer1().enabled) << "the animation runs inside the preview";
  // The preview ends when its parent window goes away, not by pointer movement. The last check
  // reads the log because Store has already created the key.
  fake.lastForm->onDestroyedByParent();
  EXPECT_TRUE(fake.application.terminated_);
  EXPECT_FALSE(fake.log.contains("settings created: " + settingsKeyPath()));
}

// Saving happens on the way out, so a failure there must cost one reported problem and nothing
// more: the form still closes.
TEST_F(FormFixture, FailedSettingsWriteDoesNotKeepTheSaverUp) {
  fake.settings.failCreate = true;
  create({"/s"});
  movePointerAndTick();
  EXPECT_TRUE(fake.lastForm->closed_);
  ASSERT_EQ(fake.os.problems.size(), 1u);
  EXPECT_NE(fake.os.problems[0].find("could not be written"), std::string::npos);
}

// A password is asked for only with the whole chain in place: the desktop flag, the library and
// its exported function. The fake then refuses the password.
TEST_F(FormFixture, RefusedPasswordWritesTheSettingsAndLeavesTheSceneStill) {
  fake.settings.keys["Control Panel\\Desktop"]["ScreenSaveUsePassword"] =
      FakeSettingsStore::dword(1);
  fake.os.libraries["C:\\windows\\system32\\password.cpl"] = {"VerifyScreenSavePwd"};
  fake.os.passwordAccepted = false;
  create({"/s"});
  movePointerAndTick();
  EXPECT_FALSE(fake.lastForm->closed_);
  EXPECT_TRUE(fake.settings.keys.count(settingsKeyPath()));
  EXPECT_FALSE(form->GLCadencer1().enabled);
  // The poll timer has to stay on, since the form is still open and the next pointer movement must
  // be noticed.
  EXPECT_TRUE(pollTimer().enabled());
}

// The fixture still calls run() here, so the missing "form shown" entry proves that the
// termination asked for during construction is honoured.
TEST_F(FormFixture, PropertiesModeShowsTheAboutTextThenEndsWithoutShowingTheForm) {
  create({"/c"});
  EXPECT_TRUE(fake.log.contains("message: Orbelia Screensaver"));
  EXPECT_TRUE(fake.application.terminated_);
  EXPECT_FALSE(fake.log.contains("form shown"));
  EXPECT_FALSE(form->Timer1().enabled());
  EXPECT_TRUE(fake.log.contains("program directory entered")) << "FormCreate still runs";
  EXPECT_FALSE(fake.settings.keys.count(settingsKeyPath())) << "nothing is written";
}

// The mode handler is what opens the settings, so the absence of that log entry shows that no
// handler ran, while the program directory entry shows that FormCreate did.
TEST_F(FormFixture, PasswordChangeRunsNoModeHandlerButStillCreatesTheForm) {
  create({"/a", "5"});
  EXPECT_TRUE(fake.application.terminated_);
  EXPECT_FALSE(fake.log.contains("settings opened: " + settingsKeyPath()));
  EXPECT_TRUE(fake.log.contains("program directory entered"));
}

TEST_F(FormFixture, StoredHookFlagDecidesTheKeyboardOptionAfterCreation) {
  Store(fake, hookKeyboardValueName(), FakeSettingsStore::dword(0));
  create({"/s"});
  EXPECT_FALSE(form->ScreenSaver1().Options.contains(host::ssoAutoHookKeyboardEvents));
  // The second form starts from an empty store and shows the default; without it, an option that
  // was never set at all would pass the first check.
  FakePlatform hooked;
  hooked.os.arguments = {"/s"};
  TForm1 other(hooked.platform);
  EXPECT_TRUE(other.ScreenSaver1().Options.contains(host::ssoAutoHookKeyboardEvents));
}

}  // namespace
}  // namespace orbelia::form

namespace orbelia::form {
namespace {

// The two clocks agree exactly, 1000 ms at 1 s up to 20000 ms at 20 s. A seed taken from their
// difference would be 0 for all twenty starts and give a single tour.
TEST(FormCreate, SeedsTheTourFromTheClockEvenWhereBothReadingsShareAnOrigin) {
  std::set<std::pair<float, float>> starts;
  for (std::uint32_t second = 1; second <= 20; ++second) {
    FakePlatform fake;
    fake.os.arguments = {"/s"};
    fake.os.tickMs = second * 1000;
    fake.os.seconds = second;
    TForm1 form(fake.platform);
    const engine::Vec3f start = form.Objects().GLCamera1->position();
    starts.insert({start.x, start.z});
  }
  // The bound is 15 rather than 20 so that a few seeds may happen to share a starting point.
  EXPECT_GT(starts.size(), 15u) << "each start of the saver begins a different tour";
}

// The last entry is an empty argument list. Each constellation segment adds its two end points as
// nodes of its own, hence twice the segment count. The checks need only the constructor; no loop
// is run.
TEST(FormCreate, FillsTheSkyWithTheStarsAndTheFiguresInEveryMode) {
  const std::vector<std::string> modes[] = {{"/s"}, {"/c"}, {"/a", "5"}, {}};
  for (const auto& arguments : modes) {
    FakePlatform fake;
    fake.os.arguments = arguments;
    TForm1 form(fake.platform);
    const std::string mode = arguments.empty() ? "(none)" : arguments[0];
    EXPECT_EQ(form.Objects().GLSkyDome1->stars().size(), scene::StarCatalogue.size()) << mode;
    EXPECT_EQ(form.Objects().Constellations->nodes().size(),
              2 * scene::ConstellationSegments.size())
        << mode;
  }
}

// Options given for one run (the Linux command line) show in that run and leave the stored
// settings as they were; what was not overridden is written back as always.
TEST(RunOverrides, ShowInTheRunAndNeverReachTheStoredSettings) {
  // An empty optional means the value is not planted at all, which is different from a stored 0.
  struct Stored {
    std::optional<double> focal;
    std::optional<std::uint32_t> hud, spare;
  };
  struct Shown {
    float focal;
    bool hud, constellations;
  };
  struct Written {
    double focal;
    std::uint32_t hud, spare;
  };
  // The overrides are listed as focal length, HUD, figures. The stored spare flag is what decides
  // the figures when they are not overridden, so it pairs with the constellations column.
  struct Case {
    const char* name;
    Stored stored;
    SettingsOverrides overrides;
    Shown shown;
    Written written;
  };
  // In the third row nothing is stored and 30 is given: the run shows 30, yet 50 is written, the
  // default it would have had. In the last row the stored -3 goes back untouched, where a run
  // without the override would have replaced it with 1.
  const Case cases[] = {
      {"none", {35.0, 0, 0}, {}, {35, false, false}, {35.0, 0, 0}},
      {"focal length", {35.0, 0, 0}, {60.0, {}, {}}, {60, false, false}, {35.0, 0, 0}},
      {"focal length, nothing stored", {}, {30.0, {}, {}}, {30, true, true}, {50.0, 1, 1}},
      {"HUD on over a stored off", {35.0, 0, 1}, {{}, true, {}}, {35, true, true}, {35.0, 0, 1}},
      {"HUD off over a stored on", {35.0, 1, 1}, {{}, false, {}}, {35, false, true}, {35.0, 1, 1}},
      {"figures off", {35.0, 1, 1}, {{}, {}, false}, {35, true, false}, {35.0, 1, 1}},
      {"figures on", {35.0, 1, 0}, {{}, {}, true}, {35, true, true}, {35.0, 1, 0}},
      {"all three over a focal length that is not positive",
       {-3.0, 0, 0},
       {70.0, true, true},
       {70, true, true},
       {-3.0, 0, 0}},
  };
  for (const Case& c : cases) {
    FakePlatform fake;
    if (c.stored.focal)
      Store(fake, focalLengthValueName(), FakeSettingsStore::binaryDouble(*c.stored.focal));
    if (c.stored.hud) Store(fake, showHudValueName(), FakeSettingsStore::dword(*c.stored.hud));
    if (c.stored.spare)
      Store(fake, spareFlagValueName(), FakeSettingsStore::dword(*c.stored.spare));
    fake.os.arguments = {"/s"};
    FormServices services;
    services.overrides = c.overrides;
    TForm1 form(fake.platform, std::move(services));
    EXPECT_EQ(form.FocalLength(), c.shown.focal) << c.name;
    EXPECT_EQ(form.HudVisible(), c.shown.hud) << c.name;
    EXPECT_EQ(form.Objects().Constellations->visible(), c.shown.constellations) << c.name;

    fake.os.cursor.x += 1;
    fake.os.timers.at(1)->tick();
    // This must be an ASSERT: if the form had not closed, the reads below would find the planted
    // values and pass without anything having been written.
    ASSERT_TRUE(fake.lastForm->closed_) << c.name;
    EXPECT_EQ(storedFocal(fake), c.written.focal) << c.name;
    EXPECT_EQ(storedDword(fake, showHudValueName()), c.written.hud) << c.name;
    EXPECT_EQ(storedDword(fake, spareFlagValueName()), c.written.spare) << c.name;
    EXPECT_EQ(storedDword(fake, hookKeyboardValueName()), 1u) << c.name;
  }
}

// Runs the form's idle passes every millisecond of a fake clock for `seconds`.
void RunIdlePasses(FakePlatform& fake, TForm1& form, double seconds) {
  // The cast drops any part of a millisecond: 1.0 gives 1000 passes, but 1.0 / 60 gives 16, not
  // 16.67.
  const int passes = static_cast<int>(seconds * 1000);
  for (int i = 0; i < passes; ++i) {
    // Only the seconds clock moves; the fake's tickMs stays where it is. The clock advances before
    // the pass, so the pass sees the new time.
    fake.os.seconds += 0.001;
    form.Idle();
  }
}

// A form for timing tests. It never enters the application's loop: the tests call Idle themselves,
// so the fake clock alone decides when a frame is due. As in the fixture, the platform is declared
// before the form and so outlives it.
struct PacedForm {
  explicit PacedForm(std::uint32_t frameIntervalUs, bool showFrameRate = false) {
    fake.os.arguments = {"/s"};
    FormServices services;
    services.frameIntervalUs = frameIntervalUs;
    services.showFrameRate = showFrameRate;
    form = std::make_unique<TForm1>(fake.platform, std::move(services));
    fake.lastForm->glSurface = [] { return true; };  // frames are drawn, and so counted
  }
  std::uint64_t frames() { return form->GLSceneViewer1().framesRendered(); }
  FakePlatform fake;
  std::unique_ptr<TForm1> form;
};

TEST(FramePacing, TheIntervalGivenByTheEntrySetsTheFrameRate) {
  struct Case {
    std::uint32_t intervalUs;
    std::uint64_t fewestFrames, mostFrames;  // in one second of passes a millisecond apart
  };
  // One second divided by the interval gives the upper count: 1 / 0.05 = 20 frames and 1 / 0.1 =
  // 10. The lower count is a little less because passes come only on whole milliseconds and the
  // summed clock carries rounding, so a frame can fall one pass late.
  const Case cases[] = {
      {kDefaultFrameIntervalUs, 58, 60},
      {50'000, 19, 20},
      {100'000, 9, 10},
      {0, 1000, 1000},  // every pass draws
  };
  for (const Case& c : cases) {
    PacedForm paced(c.intervalUs);
    RunIdlePasses(paced.fake, *paced.form, 1.0);
    EXPECT_GE(paced.frames(), c.fewestFrames) << c.intervalUs << " us";
    EXPECT_LE(paced.frames(), c.mostFrames) << c.intervalUs << " us";
  }
}

// Idle returns the milliseconds the loop may sleep. The clock stands still between the first two
// calls, so the second returns the whole interval of 50; after 20 ms more, 30 are left.
TEST(FramePacing, TheLoopIsToldToWaitForTheNextFrame) {
  PacedForm paced(50'000);
  EXPECT_EQ(paced.form->Idle(), 0) << "the first frame is due at once";
  // Whole milliseconds, rounded up, so that the loop never wakes before the frame is due.
  EXPECT_NEAR(paced.form->Idle(), 50, 1);
  paced.fake.os.seconds += 0.02;
  EXPECT_NEAR(paced.form->Idle(), 30, 1);
}

TEST(FrameRateOverlay, ShowsTheMeasuredRateInTheLowerLeftCornerWhenAsked) {
  struct Case {
    std::uint32_t intervalUs;
    float lowestRate, highestRate;
  };
  for (const Case& c : {Case{kDefaultFrameIntervalUs, 58, 60.1f}, Case{50'000, 19, 20.1f}}) {
    PacedForm paced(c.intervalUs, true);
    const engine::HudText& text = *paced.form->Objects().FrameRateText;
    EXPECT_TRUE(text.visible());
    RunIdlePasses(paced.fake, *paced.form, 0.5);
    EXPECT_EQ(text.text, "") << "no rate is shown before a second has been counted";
    // With the half second before, 1.5 seconds have now passed, enough for one full second of
    // frames to have been counted.
    RunIdlePasses(paced.fake, *paced.form, 1.0);
    // Searching backwards from position 0 tests for a prefix. It is an ASSERT because std::stof
    // below throws when it finds no number; substr(5) skips the five characters of the prefix.
    ASSERT_EQ(text.text.rfind("FPS: ", 0), 0u) << text.text;
    const float rate = std::stof(text.text.substr(5));
    EXPECT_GE(rate, c.lowestRate) << text.text;
    EXPECT_LE(rate, c.highestRate) << text.text;

    // Full screen on the one 1024 × 768 monitor: the 14-pixel line ends 5 pixels above its
    // bottom.
    EXPECT_EQ(text.position().x, 10.0f);
    EXPECT_EQ(text.position().y, 768.0f - 5 - 14);
    // A taller monitor joins at the left, reaching higher: the window now spans 1624 × 1200,
    // and the overlay keeps to the primary monitor's view, whose height it is placed in.
    paced.fake.os.monitorList = {{{-600, -200, 0, 1000}, 96, false}, {{0, 0, 1024, 768}, 96, true}};
    paced.fake.lastForm->onDisplayChange();
    RunIdlePasses(paced.fake, *paced.form, 0.1);
    // Placed by the window's height of 1200 the line would be at 1181; by the primary monitor's
    // 768 it stays at 749.
    EXPECT_EQ(text.position().y, 768.0f - 5 - 14) << "the overlay left the primary monitor";
    paced.fake.os.monitorList = {{{0, 0, 800, 600}, 96, true}};
    paced.fake.lastForm->onDisplayChange();
    // The new layout is checked only after further idle passes, which give the form time to place
    // the text again.
    RunIdlePasses(paced.fake, *paced.form, 0.1);
    EXPECT_EQ(text.position().y, 600.0f - 5 - 14) << "the overlay follows the monitor's height";
  }
}

TEST(FrameRateOverlay, StaysHiddenAndEmptyUnlessAsked) {
  PacedForm paced(kDefaultFrameIntervalUs);
  // Two seconds is longer than the overlay needs to show a rate, so an empty text here is due to
  // the option and not to a short run.
  RunIdlePasses(paced.fake, *paced.form, 2.0);
  EXPECT_FALSE(paced.form->Objects().FrameRateText->visible());
  EXPECT_EQ(paced.form->Objects().FrameRateText->text, "");
}

TEST(LensFlare, GoesOutOfViewBehindTheCameraAndBackInBehindTheTarget) {
  PacedForm paced(kDefaultFrameIntervalUs);
  TForm1& form = *paced.form;
  const engine::LensFlare& flare = *form.Objects().GLLensFlare1;
  engine::Camera& camera = *form.Objects().GLCamera1;
  constexpr std::uint32_t kEarth = 3;
  form.SelectTarget(kEarth);
  // Confirms that index 3 really selects the Earth before the geometry below relies on it.
  ASSERT_EQ(form.TargetName(), "Earth");
  ASSERT_TRUE(flare.visible()) << "a planet's tour shows the Sun's flare";
  // Inside the approach distance, where the tour circles and keeps looking at the Earth,
  // on the line through the Sun: side +1 between the Earth and the Sun, -1 beyond the Earth.
  const auto placeCamera = [&](double side) {
    // The Earth's position is read anew on each call because it moves along its orbit between
    // frames.
    const engine::Vec3d earth = form.Objects().GLEarth->absolutePositionD();
    engine::Vec3d towardsSun = flare.absolutePositionD() - earth;
    // Scaled to length 1, so that the factor below is a true distance: 0.8 of the approach
    // distance, on the Sun's side for +1 and on the far side for -1.
    towardsSun = towardsSun * (1.0 / std::sqrt(engine::dot(towardsSun, towardsSun)));
    camera.setAbsolutePosition(earth + towardsSun * (side * 0.8 * form.ApproachDistance()));
  };

  struct Case {
    const char* name;
    double side;
    bool inView;
  };
  // The order matters, as all three cases share one form: the second has to grow the flare from
  // nothing and the third has to shrink it from full size.
  for (const Case& c :
       {Case{"the Sun behind the camera", +1, false}, Case{"the Sun behind the Earth", -1, true},
        Case{"the Sun behind the camera again", +1, false}}) {
    // A quarter of a second of frames, the camera put back before each: the Earth runs on
    // along its orbit, and the tour carries the camera round it.
    for (int frame = 0; frame < 15; ++frame) {
      // The camera is put back before the passes, since those passes move both the Earth and the
      // camera. Fifteen rounds of 16 passes make 240 ms, well over the tenth of a second a fade
      // takes.
      placeCamera(c.side);
      RunIdlePasses(paced.fake, form, 1.0 / 60);
    }
    EXPECT_EQ(flare.inView(), c.inView) << c.name;
    // A dynamic flare grows to its size within a tenth of a second in view and fades as fast.
    EXPECT_EQ(flare.currentSize(), c.inView ? flare.size : 0.0f) << c.name;
  }
}

}  // namespace
}  // namespace orbelia::form
