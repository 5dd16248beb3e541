// The screensaver component over fake OS services: mode dispatch, the modes' steps,
// input watching and the password-verified close request.
#include <gtest/gtest.h>

#include <stdexcept>

#include "host/ScreenSaver.h"
#include "tests/unit/FakePlatform.h"

namespace orbelia::host {
namespace {

using testing::FakeForm;
using testing::FakePlatform;
using testing::FakeSettingsStore;

// The command line carries this handle in decimal, so 0x1000 reaches the component as the argument
// "4096".
constexpr platform::WindowHandle kHostWindow = 0x1000;
// Both paths serve as keys in fake.os.libraries and as text in expected log entries, so each has
// to match, character for character, the full path the component loads.
const std::string kVerifyPath = "C:\\windows\\system32\\password.cpl";
const std::string kChangePath = "C:\\windows\\system32\\mpr.dll";

// Members are declared in dependency order: the form writes to the fake's log and the saver is
// built over both, so the fake has to be constructed first and destroyed last.
struct SaverFixture : ::testing::Test {
  FakePlatform fake;
  FakeForm form{fake.log};
  TScreenSaver saver{fake.platform, form};
  int executed = 0, previewed = 0, propertiesRequested = 0;
  platform::WindowHandle previewHandle = 0;

  SaverFixture() {
    // The rectangle is 162 - 10 = 152 wide and 132 - 20 = 112 high. Its origin is away from zero
    // so that a preview taking over the window's position along with its size would be noticed.
    fake.os.windows[kHostWindow] = {10, 20, 162, 132};
    saver.OnExecute = [this] {
      ++executed;
      fake.log.add("execute");
    };
    saver.OnPreview = [this](platform::WindowHandle h) {
      ++previewed;
      previewHandle = h;
    };
    saver.AboutString = "Orbelia Screensaver";
  }
  // Loaded reads the arguments, picks the mode and runs its first steps before it returns, so
  // handlers, options, settings and libraries have to be in place before this call.
  void start(std::vector<std::string> arguments) {
    fake.os.arguments = std::move(arguments);
    saver.Loaded();
  }
  void requirePassword(platform::StoredValue value) {
    fake.settings.keys["Control Panel\\Desktop"]["ScreenSaveUsePassword"] = std::move(value);
  }
  void installVerifier() { fake.os.libraries[kVerifyPath] = {"VerifyScreenSavePwd"}; }
};

// The values name observable outcomes rather than switches: ended is what a preview request
// becomes when its handle cannot be parsed, as with "/p abc".
enum class Mode { properties, saver, preview, password, ended };

struct DispatchCase {
  std::vector<std::string> arguments;
  Mode mode;
  platform::WindowHandle handle;
};

TEST_F(SaverFixture, DispatchTableChoosesTheModeRowByRow) {
  const std::string host = std::to_string(kHostWindow);
  // The switch letter is matched without regard to case and may follow "/" or "-". A preview or a
  // password change needs a second argument, so "/p" alone runs the saver, as do an unknown switch
  // and a plain word.
  const DispatchCase cases[] = {
      {{}, Mode::properties, 0},
      {{"/c"}, Mode::properties, 0},
      {{"/C"}, Mode::properties, 0},
      {{"/c:1234"}, Mode::properties, 0},
      {{"/c", "99", "x"}, Mode::properties, 0},
      {{"/s"}, Mode::saver, 0},
      {{"/S", "1234"}, Mode::saver, 0},
      {{"/p"}, Mode::saver, 0},
      {{"/a"}, Mode::saver, 0},
      {{"x"}, Mode::saver, 0},
      {{"x", host}, Mode::saver, 0},
      {{"/p", host}, Mode::preview, kHostWindow},
      {{"-P", host}, Mode::preview, kHostWindow},
      {{"/p", "abc"}, Mode::ended, 0},
      {{"/a", "77"}, Mode::password, 77},
      {{"/a", "abc"}, Mode::password, 0},
      {{"/x", "1"}, Mode::saver, 0},
  };
  // Each row gets its own platform, form and component, since the log, the termination flag and
  // the mutex would otherwise carry over from the row before.
  for (const auto& c : cases) {
    FakePlatform fresh;
    FakeForm owner(fresh.log);
    fresh.os.windows[kHostWindow] = {0, 0, 152, 112};
    fresh.os.libraries[kChangePath] = {"PwdChangePasswordA"};
    TScreenSaver component(fresh.platform, owner);
    // With no OnPropertiesRequested handler set, the properties mode falls back to showing this
    // text, which is how those rows are recognised.
    component.AboutString = "about";
    platform::WindowHandle previewed = 0;
    bool previewFired = false;
    component.OnPreview = [&](platform::WindowHandle h) {
      previewFired = true;
      previewed = h;
    };
    fresh.os.arguments = c.arguments;
    component.Loaded();

    std::string label;
    for (const auto& a : c.arguments) label += a + " ";
    const auto& log = fresh.log;
    switch (c.mode) {
      case Mode::properties:
        EXPECT_TRUE(log.contains("message: about")) << label;
        EXPECT_TRUE(fresh.application.terminated_) << label;
        EXPECT_FALSE(fresh.application.showMainForm_) << label;
        break;
      case Mode::saver:
        EXPECT_TRUE(log.contains("mutex created: Orbelia::ScreenSaver")) << label;
        EXPECT_FALSE(component.InPreview()) << label;
        break;
      case Mode::preview:
        EXPECT_TRUE(component.InPreview()) << label;
        EXPECT_TRUE(previewFired) << label;
        EXPECT_EQ(previewed, c.handle) << label;
        EXPECT_FALSE(fresh.application.terminated_) << label;
        break;
      // InPreview is still true in this outcome: the switch had already chosen the mode when the
      // unusable handle ended the application, ahead of OnPreview.
      case Mode::ended:
        EXPECT_TRUE(component.InPreview()) << label;
        EXPECT_FALSE(previewFired) << label;
        EXPECT_TRUE(fresh.application.terminated_) << label;
        EXPECT_FALSE(fresh.application.showMainForm_) << label;
        break;
      // A handle that does not parse is no reason to stop here: "/a abc" still makes the call,
      // with 0 as the handle, whereas the same text after "/p" ends the application.
      case Mode::password:
        EXPECT_TRUE(log.contains("change: PwdChangePasswordA SCRSAVE " + std::to_string(c.handle)))
            << label;
        EXPECT_TRUE(fresh.application.terminated_) << label;
        break;
    }
    if (c.mode != Mode::saver) {
      EXPECT_FALSE(log.contains("mutex created: Orbelia::ScreenSaver")) << label;
    }
  }
}

TEST_F(SaverFixture, PropertiesHandlerRunsAndEndsTheApplication) {
  saver.OnPropertiesRequested = [this] { ++propertiesRequested; };
  start({"/c"});
  EXPECT_EQ(propertiesRequested, 1);
  EXPECT_TRUE(fake.application.terminated_);
  EXPECT_FALSE(fake.log.contains("message: Orbelia Screensaver"));
}

// Covers both ways the entry point can be out of reach. The log records the load attempt even when
// the library is absent, so the first half looks for an attempt without a call; in the second the
// library loads without the entry and still has to be freed.
TEST_F(SaverFixture, PasswordChangeWithoutTheLibraryShowsNothingAndEnds) {
  start({"/a", "12"});
  EXPECT_TRUE(fake.log.contains("library loaded: " + kChangePath));
  EXPECT_EQ(fake.log.indexOf("change: PwdChangePasswordA SCRSAVE 12"), -1);
  EXPECT_TRUE(fake.application.terminated_);

  FakePlatform noEntry;
  FakeForm owner(noEntry.log);
  noEntry.os.libraries[kChangePath] = {"SomethingElse"};
  TScreenSaver component(noEntry.platform, owner);
  noEntry.os.arguments = {"/a", "12"};
  component.Loaded();
  EXPECT_TRUE(noEntry.log.contains("library freed"));
  EXPECT_TRUE(noEntry.application.terminated_);
}

TEST_F(SaverFixture, SaverAdjustsTheFormThenFiresExecuteThenHidesThePointer) {
  start({"/s"});
  const auto& log = fake.log;
  const int topmost = log.indexOf("form topmost");
  const int maximized = log.indexOf("form maximized");
  const int borderless = log.indexOf("form borderless");
  const int execute = log.indexOf("execute");
  const int hidden = log.indexOf("cursor hidden");
  // indexOf gives -1 for an entry that was never logged, which would satisfy the first comparison
  // below. Requiring topmost to be present makes the chain prove that the later entries exist too.
  ASSERT_GE(topmost, 0);
  EXPECT_LT(topmost, maximized);
  EXPECT_LT(maximized, borderless);
  EXPECT_LT(borderless, execute);
  EXPECT_LT(execute, hidden);
  // The count goes down by one for a hide and up by one for a show, so -1 means one hide is still
  // outstanding.
  EXPECT_EQ(fake.os.cursorCount, -1);
  ASSERT_EQ(fake.os.timers.size(), 1u);
  EXPECT_TRUE(fake.os.timers[0]->enabled());
  EXPECT_EQ(fake.os.timers[0]->intervalMs(), 500u);
  EXPECT_FALSE(saver.InPreview());
  // Default options hook the keys: every key becomes a close request.
  EXPECT_TRUE(form.keyPreview_);
  ASSERT_TRUE(form.onKeyPress);
}

TEST_F(SaverFixture, SecondSaverInstanceEndsAtOnceAndLeavesTheFirstRunning) {
  start({"/s"});
  // The second instance shares fake.platform, and with it the mutex the first one holds, which is
  // how it learns that a saver is already running.
  FakeForm secondForm(fake.log);
  TScreenSaver second(fake.platform, secondForm);
  int secondExecuted = 0;
  second.OnExecute = [&] { ++secondExecuted; };
  fake.application.terminated_ = false;
  fake.os.arguments = {"/s"};
  second.Loaded();
  EXPECT_TRUE(fake.application.terminated_);
  EXPECT_EQ(secondExecuted, 0);
  EXPECT_FALSE(secondForm.stayOnTop_);
  EXPECT_EQ(fake.os.cursorCount, -1) << "only the first instance hid the pointer";
  EXPECT_EQ(executed, 1);
}

TEST_F(SaverFixture, MutexThatCannotBeCreatedRefusesTheStart) {
  // A failed creation is treated like a mutex held by another instance: the application ends
  // before OnExecute fires and before the pointer is hidden.
  fake.os.mutexFails = true;
  start({"/s"});
  EXPECT_TRUE(fake.application.terminated_);
  EXPECT_EQ(executed, 0);
  EXPECT_EQ(fake.os.cursorCount, 0);
}

TEST_F(SaverFixture, PreviewEmbedsTheFormInTheHostWindow) {
  start({"/p", std::to_string(kHostWindow)});
  EXPECT_TRUE(saver.InPreview());
  EXPECT_EQ(form.bounds_.left, 0);
  EXPECT_EQ(form.bounds_.top, 0);
  EXPECT_EQ(form.bounds_.width(), 152);
  EXPECT_EQ(form.bounds_.height(), 112);
  EXPECT_TRUE(form.borderless_);
  EXPECT_EQ(form.parent_, kHostWindow);
  EXPECT_TRUE(form.cursorHidden_);
  EXPECT_FALSE(form.visible_);
  EXPECT_EQ(previewed, 1);
  EXPECT_EQ(previewHandle, kHostWindow);
  // A preview uses none of the full-screen steps: no mutex, no change to the system pointer count
  // and no poll timer. The pointer is hidden through the form alone.
  EXPECT_FALSE(fake.log.contains("mutex created: Orbelia::ScreenSaver"));
  EXPECT_EQ(fake.os.cursorCount, 0);
  EXPECT_TRUE(fake.os.timers.empty());
  // The host ends the preview by destroying its window.
  ASSERT_TRUE(form.onDestroyedByParent);
  form.onDestroyedByParent();
  EXPECT_TRUE(fake.application.terminated_);
}

TEST_F(SaverFixture, PollNoticesAOnePixelMoveAtTheNextTick) {
  start({"/s"});
  auto& timer = *fake.os.timers[0];
  // The first tick finds the pointer where the start recorded it. After that one pixel is enough,
  // as the poll has no tolerance, unlike the hooked mouse moves tested below.
  timer.tick();
  EXPECT_FALSE(form.closed_) << "an unmoved pointer is no close request";
  fake.os.cursor.x += 1;
  timer.tick();
  EXPECT_TRUE(form.closed_);
  EXPECT_FALSE(timer.enabled());
  EXPECT_EQ(fake.os.cursorCount, 0) << "hidden once at the start, shown once at the close";
}

TEST_F(SaverFixture, RefusedCloseKeepsPollingAndThePointerHidden) {
  requirePassword(FakeSettingsStore::dword(1));
  installVerifier();
  fake.os.passwordAccepted = false;
  start({"/s"});
  auto& timer = *fake.os.timers[0];
  // The refusal must leave the timer running and the hide count at -1, or the second move would go
  // unnoticed and the final show would not bring the count back to 0.
  fake.os.cursor.y += 3;
  timer.tick();
  EXPECT_FALSE(form.closed_);
  EXPECT_TRUE(timer.enabled());
  EXPECT_EQ(fake.os.cursorCount, -1);
  fake.os.passwordAccepted = true;
  fake.os.cursor.y += 3;
  timer.tick();
  EXPECT_TRUE(form.closed_);
  EXPECT_EQ(fake.os.cursorCount, 0);
}

// The prompt is refused each time so that the saver stays open and the requests can be counted.
// Moves 1 to 5 are swallowed, move 6 asks, and move 7 asks again because a refusal does not
// restart the count.
TEST_F(SaverFixture, HookedMouseMovesIgnoreFiveThenRequestEveryTime) {
  saver.Options.include(ssoAutoHookMouseEvents);
  requirePassword(FakeSettingsStore::dword(1));
  installVerifier();
  fake.os.passwordAccepted = false;
  int verifications = 0;
  fake.os.duringVerify = [&] { ++verifications; };
  start({"/s"});
  ASSERT_TRUE(form.onMouseMove);
  for (int move = 1; move <= 5; ++move) form.onMouseMove(platform::ShiftState::none, move, 0);
  EXPECT_EQ(verifications, 0);
  form.onMouseMove(platform::ShiftState::none, 6, 0);
  EXPECT_EQ(verifications, 1);
  form.onMouseMove(platform::ShiftState::none, 7, 0);
  EXPECT_EQ(verifications, 2) << "after a refused close every move is a request";
}

TEST_F(SaverFixture, VetoedCloseAsksForNoPasswordAndSendsNothing) {
  requirePassword(FakeSettingsStore::dword(1));
  installVerifier();
  // The handler is consulted ahead of the password: the missing load entry shows that a veto stops
  // the request before the verifier is even looked up.
  saver.OnCloseQuery = [](bool& canClose) { canClose = false; };
  start({"/s"});
  EXPECT_FALSE(saver.QueryClose());
  EXPECT_FALSE(fake.log.contains("library loaded: " + kVerifyPath));
  EXPECT_FALSE(form.closed_);
  EXPECT_EQ(fake.os.cursorCount, -1);
}

struct PasswordCase {
  const char* name;
  std::optional<platform::StoredValue> usePassword;
  bool libraryPresent;
  bool entryPresent;
  bool accepted;
  bool expectVerify;
  bool expectClosed;
};

TEST_F(SaverFixture, CloseRequestVerifiesThePasswordOnlyWhenRequired) {
  // A dword of 7 demands the password just as 1 does, and a string counts by the number it spells,
  // so "1" does and "yes" does not. A binary value is ignored even though its bytes would read as
  // 1.
  const PasswordCase cases[] = {
      {"no value", std::nullopt, true, true, false, false, true},
      {"dword 0", FakeSettingsStore::dword(0), true, true, false, false, true},
      {"dword 1 refused", FakeSettingsStore::dword(1), true, true, false, true, false},
      {"dword 1 accepted", FakeSettingsStore::dword(1), true, true, true, true, true},
      {"dword 7 refused", FakeSettingsStore::dword(7), true, true, false, true, false},
      {"string 1 refused", FakeSettingsStore::string("1"), true, true, false, true, false},
      {"string 0", FakeSettingsStore::string("0"), true, true, false, false, true},
      {"string junk", FakeSettingsStore::string("yes"), true, true, false, false, true},
      {"binary", platform::StoredValue{platform::ValueType::binary, {1, 0, 0, 0}}, true, true,
       false, false, true},
      {"library missing", FakeSettingsStore::dword(1), false, false, false, false, true},
      {"entry missing", FakeSettingsStore::dword(1), true, false, false, false, true},
  };
  for (const auto& c : cases) {
    FakePlatform fresh;
    FakeForm owner(fresh.log);
    TScreenSaver component(fresh.platform, owner);
    if (c.usePassword) {
      fresh.settings.keys["Control Panel\\Desktop"]["ScreenSaveUsePassword"] = *c.usePassword;
    }
    if (c.libraryPresent) {
      fresh.os.libraries[kVerifyPath] =
          c.entryPresent ? std::set<std::string>{"VerifyScreenSavePwd"} : std::set<std::string>{};
    }
    // In the rows that expect no verification accepted is false, so a successful close there shows
    // that the answer was never consulted.
    fresh.os.passwordAccepted = c.accepted;
    fresh.os.arguments = {"/s"};
    component.Loaded();
    EXPECT_EQ(component.QueryClose(), c.expectClosed) << c.name;
    // The log writes the handle in decimal, so 0x4711 is looked up as 18193. Comparing for
    // equality also checks that rows without a prompt logged none.
    EXPECT_EQ(fresh.log.contains("verify: VerifyScreenSavePwd " + std::to_string(0x4711)),
              c.expectVerify)
        << c.name;
    EXPECT_EQ(owner.closed_, c.expectClosed) << c.name;
    if (c.expectVerify) {
      EXPECT_TRUE(fresh.log.contains("library freed")) << c.name;
    }
  }
}

TEST_F(SaverFixture, NotHonouringThePasswordSkipsTheVerification) {
  requirePassword(FakeSettingsStore::dword(1));
  installVerifier();
  fake.os.passwordAccepted = false;
  saver.HonourWindowsPassword = false;
  start({"/s"});
  EXPECT_TRUE(saver.QueryClose());
  EXPECT_FALSE(fake.log.contains("library loaded: " + kVerifyPath));
}

TEST_F(SaverFixture, OneCloseRequestAtATime) {
  requirePassword(FakeSettingsStore::dword(1));
  installVerifier();
  int verifications = 0;
  // Starts as true so that false afterwards can only come from the nested QueryClose call.
  bool nestedResult = true;
  // While the prompt is up, poll ticks and keys keep arriving through its message loop.
  fake.os.duringVerify = [&] {
    ++verifications;
    EXPECT_TRUE(saver.Closing());
    // Three kinds of request arrive inside the prompt: a tick after a move, a key press and a
    // direct call. Each would open another prompt, and so recurse, if the request under way did
    // not turn it away.
    fake.os.cursor.x += 10;
    fake.os.timers[0]->tick();
    char key = 'x';
    form.type(key);
    nestedResult = saver.QueryClose();
  };
  fake.os.passwordAccepted = false;
  start({"/s"});
  EXPECT_FALSE(saver.QueryClose());
  EXPECT_EQ(verifications, 1);
  EXPECT_FALSE(nestedResult);
  EXPECT_FALSE(saver.Closing());
  EXPECT_FALSE(form.closed_);
}

// The user moves the pointer while typing at a refused prompt, whose loop keeps the ticks
// coming; it may move once more after the loop's last tick, before the answer returns, which
// that tick never saw: only the position taken after the refusal keeps the next ticks from
// asking again. A move after the refusal is a new request.
struct RefusedPromptMove {
  // The generator at the bottom makes this part of the test's name, so it may hold only letters,
  // digits and underscores and has to differ between the rows.
  const char* name;
  bool movesAfterLastTick;
};

class PointerMovedDuringARefusedPrompt : public SaverFixture,
                                         public ::testing::WithParamInterface<RefusedPromptMove> {};

TEST_P(PointerMovedDuringARefusedPrompt, AsksNoSecondTimeUntilTheNextMove) {
  requirePassword(FakeSettingsStore::dword(1));
  installVerifier();
  fake.os.passwordAccepted = false;
  int prompts = 0;
  fake.os.duringVerify = [&] {
    ++prompts;
    // The nested tick sees 640, 480 but cannot ask again while a request is under way. In the
    // second variant the pointer then goes to 700, 500, a position no tick has seen when the
    // refusal comes back.
    fake.os.cursor = {640, 480};
    fake.os.timers[0]->tick();
    if (GetParam().movesAfterLastTick) fake.os.cursor = {700, 500};
  };
  start({"/s"});
  auto& poll = *fake.os.timers[0];
  fake.os.cursor.x += 5;
  poll.tick();
  ASSERT_EQ(prompts, 1);
  for (int tick = 0; tick < 4; ++tick) poll.tick();
  EXPECT_EQ(prompts, 1) << "a move made while the prompt was up asked a second time";
  fake.os.duringVerify = [&] { ++prompts; };
  fake.os.cursor.y += 1;
  poll.tick();
  EXPECT_EQ(prompts, 2) << "a move after the refusal is a new request";
}

INSTANTIATE_TEST_SUITE_P(Moves, PointerMovedDuringARefusedPrompt,
                         ::testing::Values(RefusedPromptMove{"WhileThePromptsLoopTicked", false},
                                           RefusedPromptMove{"AgainAfterTheLoopsLastTick", true}),
                         [](const ::testing::TestParamInfo<RefusedPromptMove>& info) {
                           return info.param.name;
                         });

struct ThrowingStep {
  const char* name;
  bool closeHandlerThrows;
  bool verifierThrows;
  bool expectClosed;
};

TEST_F(SaverFixture, AFailedCloseRequestNeitherTrapsTheUserNorSkipsThePassword) {
  const ThrowingStep cases[] = {
      // The user asked to leave: the close goes on, with the password still verified.
      {"close handler throws", true, false, true},
      // Nothing verified the password: the saver stays, and the next request can close it.
      {"verification throws", false, true, false},
  };
  for (const ThrowingStep& c : cases) {
    FakePlatform fresh;
    FakeForm owner(fresh.log);
    TScreenSaver component(fresh.platform, owner);
    fresh.settings.keys["Control Panel\\Desktop"]["ScreenSaveUsePassword"] =
        FakeSettingsStore::dword(1);
    fresh.os.libraries[kVerifyPath] = {"VerifyScreenSavePwd"};
    int verifications = 0;
    component.OnCloseQuery = [&](bool&) {
      if (c.closeHandlerThrows) throw std::runtime_error("registry gone");
    };
    fresh.os.duringVerify = [&] {
      ++verifications;
      if (c.verifierThrows) throw std::runtime_error("prompt failed");
    };
    fresh.os.arguments = {"/s"};
    component.Loaded();
    bool closed = false;
    // Only the failing verification is expected to leave QueryClose as an exception; the failing
    // close handler is reported through fresh.os.problems and the request carries on. closed stays
    // false when the exception escapes, because the assignment never happens.
    try {
      closed = component.QueryClose();
    } catch (const std::runtime_error&) {
      // Passed on to the loop's boundary, which reports it.
    }
    EXPECT_EQ(closed, c.expectClosed) << c.name;
    EXPECT_EQ(owner.closed_, c.expectClosed) << c.name;
    EXPECT_EQ(verifications, 1) << c.name << ": the password was not asked for";
    // A request left marked as under way would turn away the later ones, so the mark has to be
    // cleared on the exception path too.
    EXPECT_FALSE(component.Closing()) << c.name << ": the request never ended";
    if (c.closeHandlerThrows) {
      ASSERT_EQ(fresh.os.problems.size(), 1u) << c.name;
      EXPECT_NE(fresh.os.problems[0].find("registry gone"), std::string::npos) << c.name;
    }
    if (!c.expectClosed) {
      fresh.os.duringVerify = [&] { ++verifications; };
      EXPECT_TRUE(component.QueryClose()) << c.name << ": a later request could not close";
    }
  }
}

// A root such as "C:\" already ends in a backslash and gets no second one, while an empty report
// gives a lone backslash, so a file name can be appended directly.
TEST(SystemDirectoryPath, EndsWithOneBackslash) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\windows\\system32", "C:\\windows\\system32\\"},
      {"C:\\windows\\system32\\", "C:\\windows\\system32\\"},
      {"C:\\", "C:\\"},
      {"", "\\"},
  };
  for (const auto& [reported, expected] : cases) {
    FakePlatform fake;
    fake.os.systemDir = reported;
    EXPECT_EQ(SystemDirectoryPath(fake.os), expected) << reported;
  }
}

// The whole text has to be digits: a sign, a leading blank or a trailing letter rejects it. The
// result does not tell "0" from rejected text.
TEST(parseHandleArgument, NumbersOnlyAnythingElseIsZero) {
  const std::pair<std::string, platform::WindowHandle> cases[] = {
      {"1234", 1234}, {"0", 0}, {"abc", 0}, {"12ab", 0}, {"", 0}, {"-5", 0}, {" 12", 0},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parseHandleArgument(text), expected) << text;
}

}  // namespace
}  // namespace orbelia::host
