// The main form's life over fake OS services: the creation order, the mode handlers,
// the close request and what a run writes back to the stored settings.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "app/Program.h"
#include "form/SScene.h"
#include "form/Settings.h"
#include "scene/StarTables.h"
#include "tests/unit/FakePlatform.h"

namespace orbelia::form {
namespace {

using testing::FakePlatform;
using testing::FakeSettingsStore;

std::uint32_t storedDword(FakePlatform& fake, const std::string& name) {
  const auto& value = fake.settings.keys.at(settingsKeyPath()).at(name);
  EXPECT_EQ(value.type, platform::ValueType::dword) << name;
  std::uint32_t flag = 0;
  std::memcpy(&flag, value.data.data(), 4);
  return flag;
}

double storedFocal(FakePlatform& fake) {
  const auto& value = fake.settings.keys.at(settingsKeyPath()).at(focalLengthValueName());
  EXPECT_EQ(value.type, platform::ValueType::binary);
  EXPECT_EQ(value.data.size(), 8u);
  double focal = 0;
  std::memcpy(&focal, value.data.data(), 8);
  return focal;
}

void Store(FakePlatform& fake, const std::string& name, platform::StoredValue value) {
  fake.settings.keys[settingsKeyPath()][name] = std::move(value);
}

TEST(ProgramEntry, CreationOrderRunsTheModeBeforeFormCreateAndShowsLast) {
  FakePlatform fake;
  fake.os.arguments = {"/s"};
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
  ASSERT_GE(dispatch, 0);
  EXPECT_LT(dispatch, loaded);
  EXPECT_LT(loaded, created);
  EXPECT_LT(created, mainForm);
  EXPECT_LT(mainForm, loop);
  EXPECT_LT(loop, shown);
}

struct FormFixture : ::testing::Test {
  FakePlatform fake;
  std::unique_ptr<TForm1> form;
  void create(std::vector<std::string> arguments) {
    fake.os.arguments = std::move(arguments);
    form = std::make_unique<TForm1>(fake.platform);
    fake.application.setMainForm(&form->Window());
    fake.application.run();
  }
  testing::FakeTimer& pollTimer() { return *fake.os.timers.at(1); }
  void movePointerAndTick() {
    fake.os.cursor.x += 1;
    pollTimer().tick();
  }
};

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

TEST_F(FormFixture, UnreadableFocalLengthIsWrittenBackAsAnEightByteFifty) {
  Store(fake, focalLengthValueName(), FakeSettingsStore::dword(35));
  create({"/s"});
  EXPECT_EQ(form->FocalLength(), 50.0f);
  movePointerAndTick();
  EXPECT_EQ(storedFocal(fake), 50.0);
}

TEST_F(FormFixture, FocalLengthThatIsNotPositiveBecomesOne) {
  for (double stored : {0.0, -20.0, std::nan("")}) {
    FakePlatform fresh;
    fresh.settings.keys[settingsKeyPath()][focalLengthValueName()] =
        FakeSettingsStore::binaryDouble(stored);
    fresh.os.arguments = {"/s"};
    TForm1 run(fresh.platform);
    EXPECT_EQ(run.FocalLength(), 1.0f) << stored;
    fresh.os.cursor.x += 1;
    fresh.os.timers.at(1)->tick();
    EXPECT_EQ(storedFocal(fresh), 1.0) << stored;
  }
}

TEST_F(FormFixture, PreviewHidesTheHudNeverStartsTheTimerAndWritesNothing) {
  Store(fake, showHudValueName(), FakeSettingsStore::dword(1));
  fake.os.windows[0x2000] = {0, 0, 152, 112};
  create({"/p", std::to_string(0x2000)});
  EXPECT_FALSE(form->HudVisible());
  EXPECT_FALSE(form->Timer1().enabled());
  EXPECT_TRUE(form->ScreenSaver1().InPreview());
  EXPECT_FALSE(form->PreviewMode()) << "FormCreate clears it; InPreview is the reliable test";
  EXPECT_TRUE(form->GLCadencer1().enabled) << "the animation runs inside the preview";
  fake.lastForm->onDestroyedByParent();
  EXPECT_TRUE(fake.application.terminated_);
  EXPECT_FALSE(fake.log.contains("settings created: " + settingsKeyPath()));
}

TEST_F(FormFixture, FailedSettingsWriteDoesNotKeepTheSaverUp) {
  fake.settings.failCreate = true;
  create({"/s"});
  movePointerAndTick();
  EXPECT_TRUE(fake.lastForm->closed_);
}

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
  EXPECT_TRUE(pollTimer().enabled());
}

TEST_F(FormFixture, PropertiesModeShowsTheAboutTextThenEndsWithoutShowingTheForm) {
  create({"/c"});
  EXPECT_TRUE(fake.log.contains("message: Orbelia Screensaver"));
  EXPECT_TRUE(fake.application.terminated_);
  EXPECT_FALSE(fake.log.contains("form shown"));
  EXPECT_FALSE(form->Timer1().enabled());
  EXPECT_TRUE(fake.log.contains("program directory entered")) << "FormCreate still runs";
  EXPECT_FALSE(fake.settings.keys.count(settingsKeyPath())) << "nothing is written";
}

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
  FakePlatform hooked;
  hooked.os.arguments = {"/s"};
  TForm1 other(hooked.platform);
  EXPECT_TRUE(other.ScreenSaver1().Options.contains(host::ssoAutoHookKeyboardEvents));
}

}  // namespace
}  // namespace orbelia::form

namespace orbelia::form {
namespace {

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
  EXPECT_GT(starts.size(), 15u) << "each start of the saver begins a different tour";
}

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

}  // namespace
}  // namespace orbelia::form
