// The properties mode through the main form with a fake dialog: what the dialog is shown,
// who owns it, what OK stores and Cancel does not, and how the stored constellation flag
// reaches the figures in the next saver run.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "form/SScene.h"
#include "form/Settings.h"
#include "tests/unit/FakePlatform.h"

namespace orbelia::form {
namespace {

using testing::FakePlatform;
using testing::FakeSettingsStore;

// Records what it was shown and answers as the user would.
struct FakeDialog : dialog::PropertiesDialog {
  // The form receives each FakeDialog as a unique_ptr and may destroy it before a test looks, so
  // the record and the prepared answer live here, in an object the test owns. Set answer and
  // chosen before building the TForm1, because its constructor already runs the dialog.
  struct Shared {
    int shown = 0;
    dialog::PropertiesValues seen;
    platform::WindowHandle owner = 0;
    dialog::ModalResult answer = dialog::ModalResult::mrCancel;
    dialog::PropertiesValues chosen;
    // Not owned, and ShowModal uses it without a null check, so each test points it at its
    // platform's log first.
    testing::EventLog* log = nullptr;
  };
  explicit FakeDialog(Shared& shared) : shared_(shared) {}
  dialog::ModalResult ShowModal(dialog::PropertiesValues& values,
                                platform::WindowHandle owner) override {
    ++shared_.shown;
    // Copied before an OK overwrites values, so seen keeps what the form handed over.
    shared_.seen = values;
    shared_.owner = owner;
    shared_.log->add("dialog shown");
    // The form reads the result back through the same reference. OK replaces the whole set,
    // including fields a test left at their defaults; Cancel leaves it as it came.
    if (shared_.answer == dialog::ModalResult::mrOk) values = shared_.chosen;
    return shared_.answer;
  }
  Shared& shared_;
};

struct PropertiesFixture : ::testing::Test {
  FakePlatform fake;
  FakeDialog::Shared dialog;
  // Declared last so that it is destroyed first, before the fakes it was built on.
  std::unique_ptr<TForm1> form;

  // Settings and the dialog's answer must be in place before this call: the whole properties run,
  // from loading to storing, happens while TForm1 is being constructed.
  void create(std::vector<std::string> arguments) {
    dialog.log = &fake.log;
    fake.os.arguments = std::move(arguments);
    FormServices services;
    // Every call makes a new dialog bound to the same Shared, so shown counts across all of them.
    services.propertiesDialog = [this] { return std::make_unique<FakeDialog>(dialog); };
    form = std::make_unique<TForm1>(fake.platform, std::move(services));
  }
  // Writes straight into the fake's map and creates the key if there is none, so a test of a first
  // run must not use it.
  void store(const std::string& name, platform::StoredValue value) {
    fake.settings.keys[settingsKeyPath()][name] = std::move(value);
  }
  // Looking the key up with [] also creates it when absent. Tests that check for a missing key
  // read fake.settings.keys directly.
  std::map<std::string, platform::StoredValue>& stored() {
    return fake.settings.keys[settingsKeyPath()];
  }
};

// With equal sizes, finding every name of a in b is enough: b has no room for an extra one.
bool sameValues(const std::map<std::string, platform::StoredValue>& a,
                const std::map<std::string, platform::StoredValue>& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [name, value] : a) {
    const auto found = b.find(name);
    if (found == b.end() || found->second.type != value.type || found->second.data != value.data) {
      return false;
    }
  }
  return true;
}

TEST_F(PropertiesFixture, TheDialogShowsTheStoredValuesWithTheFocalLengthOnTheSlider) {
  struct Case {
    std::optional<platform::StoredValue> focal;
    std::optional<platform::StoredValue> spare;
    std::int32_t position;
    bool checked;
  };
  // A focal length of -5 is held at 30 rather than replaced, while a missing one gives the default
  // 50. The flag defaults to on: it is on when missing or stored as a string, even "0", and any
  // nonzero dword such as 7 counts as on.
  const Case cases[] = {
      {FakeSettingsStore::binaryDouble(42.4), FakeSettingsStore::dword(0), 42, false},
      {FakeSettingsStore::binaryDouble(100), FakeSettingsStore::dword(1), 70, true},
      {FakeSettingsStore::binaryDouble(12), FakeSettingsStore::dword(7), 30, true},
      {FakeSettingsStore::binaryDouble(-5), std::nullopt, 30, true},
      {std::nullopt, FakeSettingsStore::string("0"), 50, true},
  };
  for (const Case& c : cases) {
    FakePlatform fresh;
    FakeDialog::Shared shared;
    shared.log = &fresh.log;
    auto& values = fresh.settings.keys[settingsKeyPath()];
    if (c.focal) values[focalLengthValueName()] = *c.focal;
    if (c.spare) values[spareFlagValueName()] = *c.spare;
    fresh.os.arguments = {"/c"};
    FormServices services;
    services.propertiesDialog = [&] { return std::make_unique<FakeDialog>(shared); };
    TForm1 properties(fresh.platform, std::move(services));
    // ASSERT, because seen means nothing if the dialog never ran.
    ASSERT_EQ(shared.shown, 1);
    EXPECT_EQ(shared.seen.focalLength, c.position) << c.position;
    EXPECT_EQ(shared.seen.showConstellations, c.checked) << c.position;
  }
}

TEST_F(PropertiesFixture, TheModeLoadsFirstStopsTheAnimationAndEndsWithoutShowingTheForm) {
  create({"/c"});
  ASSERT_EQ(dialog.shown, 1);
  const auto& log = fake.log;
  // Loading has to come before the dialog, or it would show defaults instead of the stored values.
  EXPECT_LT(log.indexOf("settings opened: " + settingsKeyPath()), log.indexOf("dialog shown"));
  EXPECT_LT(log.indexOf("dialog shown"), log.indexOf("end requested"));
  EXPECT_FALSE(log.contains("message: Orbelia Screensaver")) << "no about box besides";
  EXPECT_FALSE(fake.application.showMainForm_);
  EXPECT_FALSE(form->Timer1().enabled());
  EXPECT_FALSE(form->GLCadencer1().enabled);
  // Runs the application as the program would. The end was already requested during construction,
  // so the run must finish without showing the form.
  fake.application.setMainForm(&form->Window());
  fake.application.run();
  EXPECT_FALSE(log.contains("form shown"));
}

TEST_F(PropertiesFixture, TheDialogIsOwnedByTheWindowAfterCOnlyWhenThatIsAWindow) {
  struct Case {
    std::vector<std::string> arguments;
    platform::WindowHandle owner;
  };
  // The handle counts only as plain digits right after the colon. A sign, a trailing letter, a
  // number too large to hold or a separate argument gives owner 0, and the dialog still appears.
  // No arguments at all opens it as well.
  const Case cases[] = {
      {{"/c:4660"}, 4660}, {{"/C:4660"}, 4660},
      {{"-c:4660"}, 4660}, {{"/c:4661"}, 0},
      {{"/c:0"}, 0},       {{"/c:"}, 0},
      {{"/c:abc"}, 0},     {{"/c:-4660"}, 0},
      {{"/c:4660x"}, 0},   {{"/c:99999999999999999999999"}, 0},
      {{"/c"}, 0},         {{"/c", "4660"}, 0},
      {{"/c4660"}, 0},     {{}, 0},
  };
  for (const Case& c : cases) {
    FakePlatform fresh;
    // The only window that exists, which is why 4661 parses as a number but still gives no owner.
    fresh.os.windows[4660] = {0, 0, 400, 300};
    FakeDialog::Shared shared;
    shared.log = &fresh.log;
    fresh.os.arguments = c.arguments;
    FormServices services;
    services.propertiesDialog = [&] { return std::make_unique<FakeDialog>(shared); };
    TForm1 properties(fresh.platform, std::move(services));
    const std::string label = c.arguments.empty() ? "(none)" : c.arguments[0];
    EXPECT_EQ(shared.shown, 1) << label;
    EXPECT_EQ(shared.owner, c.owner) << label;
    EXPECT_TRUE(fresh.application.terminated_) << label;
  }
}

TEST_F(PropertiesFixture, OkStoresTheSlidersFocalLengthAndTheCheckBoxAndKeepsTheRest) {
  // Values the dialog does not own, one of them unreadable, must stay exactly as stored.
  store(hookKeyboardValueName(), FakeSettingsStore::string("garbage"));
  store(showHudValueName(), FakeSettingsStore::dword(0));
  store(focalLengthValueName(), FakeSettingsStore::binaryDouble(42.4));
  dialog.answer = dialog::ModalResult::mrOk;
  dialog.chosen = {35, false};
  create({"/c"});
  const auto& values = stored();
  // Stops the test before the memcpy below could read past a shorter value.
  ASSERT_EQ(values.at(focalLengthValueName()).data.size(), 8u);
  double focal = 0;
  std::memcpy(&focal, values.at(focalLengthValueName()).data.data(), 8);
  EXPECT_EQ(focal, 35.0);
  EXPECT_EQ(values.at(focalLengthValueName()).type, platform::ValueType::binary);
  EXPECT_EQ(values.at(spareFlagValueName()).type, platform::ValueType::dword);
  // All four bytes are compared, so the flag must be stored as a full dword.
  EXPECT_EQ(values.at(spareFlagValueName()).data, (std::vector<std::uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(values.at(hookKeyboardValueName()).type, platform::ValueType::string);
  EXPECT_EQ(values.at(showHudValueName()).data, (std::vector<std::uint8_t>{0, 0, 0, 0}));
  // The dialog's own three, the two it leaves alone, and the Display page's four.
  EXPECT_EQ(values.at(realSkyValueName()).data, (std::vector<std::uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(values.size(), 9u);
}

TEST_F(PropertiesFixture, TheRealSkyBoxShowsTheStoredFlagAndOkStoresItsTick) {
  struct Case {
    std::optional<platform::StoredValue> stored;
    bool shown;
    bool ticked;
  };
  // Unlike the constellation flag, this one defaults to off, so the unreadable string "1" shows as
  // unticked. Each row's tick differs from what was shown, so storing the old state again would
  // fail.
  const Case cases[] = {
      {std::nullopt, false, true},
      {FakeSettingsStore::dword(1), true, false},
      {FakeSettingsStore::dword(7), true, true},
      {FakeSettingsStore::string("1"), false, false},
  };
  for (const Case& c : cases) {
    // The previous row's OK stored values, which would otherwise reach this one.
    fake.settings.keys.clear();
    if (c.stored) store(realSkyValueName(), *c.stored);
    dialog.answer = dialog::ModalResult::mrOk;
    dialog.chosen = {50, true, c.ticked};
    create({"/c"});
    EXPECT_EQ(dialog.seen.realSky, c.shown);
    const auto& value = stored().at(realSkyValueName());
    EXPECT_EQ(value.type, platform::ValueType::dword);
    EXPECT_EQ(value.data, FakeSettingsStore::dword(c.ticked ? 1 : 0).data);
    // Without this, create would build the next form while the old one still exists, since the
    // assignment destroys the old one only afterwards.
    form.reset();
  }
}

TEST_F(PropertiesFixture, TheDisplayPageShowsTheStoredChoicesAndOkStoresWhatWasChosen) {
  store(frameRateValueName(), FakeSettingsStore::dword(30));
  store(showTimeValueName(), FakeSettingsStore::dword(1));
  store(showOnValueName(), FakeSettingsStore::dword(7));  // no choice: shown as every monitor
  store(focalLengthValueName(), FakeSettingsStore::binaryDouble(42.4));
  dialog.answer = dialog::ModalResult::mrOk;
  dialog.chosen.focalLength = 42;
  // The dialog deals in list positions and the store in frames a second: position 3 is written as
  // 15. This and the three flags below all differ from what is shown, so a write that ignored the
  // dialog would be noticed.
  dialog.chosen.frameRate = 3;
  dialog.chosen.moveText = true;
  dialog.chosen.showTime = false;
  dialog.chosen.primaryOnly = true;
  create({"/c"});
  EXPECT_EQ(dialog.seen.frameRate, 2) << "30 frames a second is the list's third entry";
  EXPECT_FALSE(dialog.seen.moveText);
  EXPECT_TRUE(dialog.seen.showTime);
  EXPECT_FALSE(dialog.seen.primaryOnly);
  const std::pair<std::string, std::uint32_t> written[] = {{frameRateValueName(), 15},
                                                           {moveTextValueName(), 1},
                                                           {showTimeValueName(), 0},
                                                           {showOnValueName(), 1}};
  for (const auto& [name, expected] : written) {
    EXPECT_EQ(platform::dwordOf(stored().at(name)), expected) << name;
  }

  // A list position the dialog could not read stores the default.
  FakePlatform other;
  FakeDialog::Shared shared;
  shared.log = &other.log;
  shared.answer = dialog::ModalResult::mrOk;
  // Past the end of the list, so the default 0 is stored.
  shared.chosen.frameRate = 9;
  other.os.arguments = {"/c"};
  FormServices services;
  services.propertiesDialog = [&] { return std::make_unique<FakeDialog>(shared); };
  TForm1 properties(other.platform, std::move(services));
  EXPECT_EQ(platform::dwordOf(other.settings.keys.at(settingsKeyPath()).at(frameRateValueName())),
            0u);
}

TEST_F(PropertiesFixture, CancelStoresNothing) {
  store(focalLengthValueName(), FakeSettingsStore::binaryDouble(42.4));
  store(spareFlagValueName(), FakeSettingsStore::dword(1));
  // A copy of all keys, to show that neither a value nor a key was added.
  const auto before = fake.settings.keys;
  dialog.answer = dialog::ModalResult::mrCancel;
  dialog.chosen = {35, false};
  create({"/c"});
  EXPECT_EQ(dialog.shown, 1);
  ASSERT_EQ(fake.settings.keys.size(), before.size());
  EXPECT_TRUE(sameValues(fake.settings.keys.at(settingsKeyPath()), before.at(settingsKeyPath())));

  // This platform starts with no settings key, and the log shows whether one was created at any
  // time.
  FakePlatform firstRun;
  FakeDialog::Shared shared;
  shared.log = &firstRun.log;
  firstRun.os.arguments = {"/c"};
  FormServices services;
  services.propertiesDialog = [&] { return std::make_unique<FakeDialog>(shared); };
  TForm1 properties(firstRun.platform, std::move(services));
  EXPECT_FALSE(firstRun.log.contains("settings created: " + settingsKeyPath()))
      << "cancelling on a first run creates no key";
}

TEST_F(PropertiesFixture, AFailedWriteIsSurvivedAndDamagesNothing) {
  store(focalLengthValueName(), FakeSettingsStore::binaryDouble(42.4));
  store(spareFlagValueName(), FakeSettingsStore::dword(1));
  // Must be a copy: stored() returns a reference, and the map would then be compared with itself.
  const auto before = stored();
  fake.settings.failWrites = true;
  dialog.answer = dialog::ModalResult::mrOk;
  dialog.chosen = {35, false};
  create({"/c"});
  EXPECT_TRUE(fake.application.terminated_);
  EXPECT_TRUE(sameValues(stored(), before));

  FakePlatform noKey;
  // The other way to fail: there is no key yet and none can be made, so nothing may appear in the
  // store and the mode must still end.
  noKey.settings.failCreate = true;
  FakeDialog::Shared shared;
  shared.log = &noKey.log;
  shared.answer = dialog::ModalResult::mrOk;
  shared.chosen = {35, false};
  noKey.os.arguments = {"/c"};
  FormServices services;
  services.propertiesDialog = [&] { return std::make_unique<FakeDialog>(shared); };
  TForm1 properties(noKey.platform, std::move(services));
  EXPECT_TRUE(noKey.application.terminated_);
  EXPECT_TRUE(noKey.settings.keys.empty());
}

TEST_F(PropertiesFixture, WithoutADialogTheModeShowsTheAboutText) {
  fake.os.arguments = {"/c"};
  // No services are passed, so there is no dialog factory to call.
  TForm1 about(fake.platform);
  EXPECT_TRUE(fake.log.contains("message: Orbelia Screensaver"));
  EXPECT_TRUE(fake.application.terminated_);
}

TEST_F(PropertiesFixture, TheStoredFlagShowsOrHidesTheFiguresInTheSaverAndThePreview) {
  struct Case {
    std::vector<std::string> arguments;
    std::optional<platform::StoredValue> flag;
    bool visible;
  };
  // Only a readable dword 0 hides the figures; a missing flag or the string "0" leaves them
  // visible, the same default the dialog shows.
  const Case cases[] = {
      {{"/s"}, std::nullopt, true},
      {{"/s"}, FakeSettingsStore::dword(0), false},
      {{"/s"}, FakeSettingsStore::dword(1), true},
      {{"/s"}, FakeSettingsStore::string("0"), true},
      {{"/p", "4660"}, FakeSettingsStore::dword(0), false},
      {{"/p", "4660"}, std::nullopt, true},
  };
  for (const Case& c : cases) {
    FakePlatform fresh;
    // The window that the /p rows name.
    fresh.os.windows[4660] = {0, 0, 152, 112};
    if (c.flag) fresh.settings.keys[settingsKeyPath()][spareFlagValueName()] = *c.flag;
    fresh.os.arguments = c.arguments;
    TForm1 saver(fresh.platform);
    EXPECT_EQ(saver.ConstellationsVisible(), c.visible) << c.arguments[0];
  }
}

TEST_F(PropertiesFixture, WhatOkStoredTheNextSaverRunUsesAndWritesBack) {
  dialog.answer = dialog::ModalResult::mrOk;
  dialog.chosen = {35, false};
  create({"/c"});
  form.reset();

  // The same platform on purpose: what OK stored has to be there for the saver to load.
  FakePlatform& next = fake;
  next.os.arguments = {"/s"};
  // The properties run left this set, so it is cleared before the second run.
  next.application.terminated_ = false;
  TForm1 saver(next.platform);
  EXPECT_EQ(saver.FocalLength(), 35.0f);
  EXPECT_FALSE(saver.ConstellationsVisible());
  bool canClose = false;
  // Closing is what makes the saver write its settings back, so the stored flag is checked after
  // this call.
  saver.ScreenSaver1CloseQuery(canClose);
  EXPECT_EQ(stored().at(spareFlagValueName()).data, (std::vector<std::uint8_t>{0, 0, 0, 0}))
      << "the saver's close writes the flag back as it found it";
}

}  // namespace
}  // namespace orbelia::form
