// The Display page's options in the running saver: texts that drift slowly without leaving
// their corner, the clock line of the HUD, and drawing on the primary monitor only.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <utility>

#include "form/SScene.h"
#include "form/Settings.h"
#include "form/TextDrift.h"
#include "tests/unit/FakePlatform.h"

namespace orbelia::form {
namespace {

using testing::FakePlatform;
using testing::FakeSettingsStore;

constexpr double kDayS = 24 * 3600;

// Samples the drift once a second for a whole day and holds it to limits on place, step and speed,
// then checks that it neither rests too long nor leaves part of the box unvisited.
TEST(TextDrift, StaysInsideItsBoxAndMovesAFewPixelsAMinuteAllDay) {
  TextDrift previous = textDriftAt(0);
  TextDrift minuteAgo = previous;
  double lastChangeS = 0;
  double longestStillS = 0;
  std::set<std::pair<int, int>> visited;
  for (int second = 1; second <= kDayS; ++second) {
    const TextDrift drift = textDriftAt(second);
    // ASSERT ends the test at the first miss, where EXPECT could print a message for each of 86400
    // seconds.
    ASSERT_LE(std::abs(drift.xPx), kTextDriftReachPx) << "left its box at " << second << " s";
    ASSERT_LE(std::abs(drift.yPx), kTextDriftReachPx) << "left its box at " << second << " s";
    // Slow: never a jump, and no more than a few pixels in any minute.
    ASSERT_LE(std::abs(drift.xPx - previous.xPx), 1) << "jumped at " << second << " s";
    ASSERT_LE(std::abs(drift.yPx - previous.yPx), 1) << "jumped at " << second << " s";
    if (second % 60 == 0) {
      // Compares the places at two minute marks, both axes added together: 3 px across and 1 px
      // down just passes.
      EXPECT_LE(std::abs(drift.xPx - minuteAgo.xPx) + std::abs(drift.yPx - minuteAgo.yPx), 4)
          << "too fast in the minute to " << second << " s";
      minuteAgo = drift;
    }
    if (!(drift == previous)) {
      // A rest is measured when it ends: a move at 10 s followed by the next at 45 s counts as 35
      // s of stillness.
      longestStillS = std::max(longestStillS, second - lastChangeS);
      lastChangeS = second;
    }
    visited.insert({drift.xPx, drift.yPx});
    previous = drift;
  }
  // It moves: never a minute in one place, and through the whole box in a day.
  EXPECT_LE(longestStillS, 60) << "the letters stood still for " << longestStillS << " s";
  // Offsets run from minus the reach to plus the reach with zero between, so a reach of 3 would
  // give 7 places a side and 49 in the box.
  const int side = 2 * kTextDriftReachPx + 1;
  EXPECT_EQ(visited.size(), std::size_t(side * side)) << "places of the box never visited";
}

// Halves round away from zero, alike in both directions: 1 at 150 % is 1.5 and becomes 2, -1
// becomes -2, and 2 at 125 % is 2.5 and becomes 3.
TEST(TextDrift, ScalesWithTheHudOnWholePixelsAndStaysPutOnABadClock) {
  struct Case {
    TextDrift drift;
    int scalePercent;
    TextDrift scaled;
  };
  const Case cases[] = {
      {{3, -3}, 100, {3, -3}}, {{3, -3}, 200, {6, -6}}, {{1, -1}, 150, {2, -2}},
      {{3, 2}, 125, {4, 3}},   {{0, 0}, 300, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scaledTextDrift(c.drift, c.scalePercent), c.scaled)
        << c.drift.xPx << "," << c.drift.yPx << " at " << c.scalePercent << " %";
  }
  EXPECT_EQ(textDriftAt(std::nan("")), TextDrift{});
  EXPECT_EQ(textDriftAt(INFINITY), TextDrift{});
  const TextDrift early = textDriftAt(-1.0e6);  // a clock whose origin lies ahead
  EXPECT_LE(std::abs(early.xPx), kTextDriftReachPx);
  EXPECT_LE(std::abs(early.yPx), kTextDriftReachPx);
}

// A full-screen saver on one 1024 × 768 monitor, with the Display page's values stored.
struct DisplayRun {
  // The stored values and arguments go into the fakes before the form is built from them. Window
  // 4660 is there for the preview case, whose arguments name it.
  explicit DisplayRun(std::map<std::string, platform::StoredValue> stored,
                      std::vector<std::string> arguments = {"/s"}, bool showFrameRate = false) {
    fake.settings.keys[settingsKeyPath()] = std::move(stored);
    fake.os.arguments = std::move(arguments);
    fake.os.windows[4660] = {0, 0, 152, 112};
    FormServices services;
    services.showFrameRate = showFrameRate;
    services.frameIntervalUs = 0;
    form = std::make_unique<TForm1>(fake.platform, std::move(services));
    form->Window().setVisible(true);
  }
  // One frame at `seconds` on the fake clock.
  void frameAt(double seconds) {
    // The clock is set first so that the frame sees the new time. Tests can leap through a day
    // without waiting.
    fake.os.seconds = seconds;
    form->Idle();
  }
  // Declared before the form so that it is destroyed after it; the form is built on this platform.
  FakePlatform fake;
  std::unique_ptr<TForm1> form;
};

// Edges on the screen in pixels, with y growing downward.
struct BoxPx {
  float left, top, right, bottom;
};

// The sprite's position is its centre, so half the size goes to each side: a top of 4 and a bottom
// of 49 mean a height of 45 centred on 26.5.
BoxPx panelOf(const scene::SolarSystem& s) {
  const engine::Vec3f p = s.GLHUDSprite1->position();
  const float w = s.GLHUDSprite1->width, h = s.GLHUDSprite1->height;
  return {p.x - w / 2, p.y - h / 2, p.x + w / 2, p.y + h / 2};
}

TEST(MovingText, ThePanelAndTheOverlayDriftButNeverLeaveTheirCorners) {
  DisplayRun run({{moveTextValueName(), FakeSettingsStore::dword(1)},
                  {showTimeValueName(), FakeSettingsStore::dword(1)}},
                 {"/s"}, true);
  const scene::SolarSystem& s = run.form->Objects();
  constexpr float kWidthPx = 1024, kHeightPx = 768;
  std::set<std::pair<float, float>> panelPlaces, overlayPlaces;
  // Steps of 7 s give some 12,300 frames and do not divide a minute evenly, so frames fall on
  // different seconds of each minute.
  for (double t = 0; t <= kDayS; t += 7) {
    run.frameAt(t);
    const BoxPx panel = panelOf(s);
    ASSERT_GE(panel.left, 0) << t;
    ASSERT_GE(panel.top, 0) << t;
    ASSERT_LE(panel.right, kWidthPx / 2) << "the panel left the upper-left corner at " << t;
    ASSERT_LE(panel.bottom, kHeightPx / 2) << "the panel left the upper-left corner at " << t;
    // The lines go with the panel: each stays inside it.
    for (const engine::HudText* line : {s.GLHUDText1, s.GLHUDText2, s.ClockText}) {
      ASSERT_GE(line->position().x, panel.left) << t;
      ASSERT_GE(line->position().y, panel.top) << t;
      // A line's position is its top, so the 11 px below it must fit in the panel too.
      ASSERT_LE(line->position().y + 11, panel.bottom) << "a line outside the panel at " << t;
    }
    const engine::Vec3f overlay = s.FrameRateText->position();
    ASSERT_GE(overlay.x, 0) << t;
    ASSERT_LE(overlay.x, kWidthPx / 2) << "the overlay left the lower-left corner at " << t;
    ASSERT_GE(overlay.y, kHeightPx / 2) << "the overlay left the lower-left corner at " << t;
    ASSERT_LE(overlay.y + 14, kHeightPx) << "the overlay fell off the screen at " << t;
    panelPlaces.insert({panel.left, panel.top});
    overlayPlaces.insert({overlay.x, overlay.y});
  }
  // Without these two counts, texts that never moved would pass every check above.
  EXPECT_GT(panelPlaces.size(), 1u) << "the panel never moved";
  EXPECT_GT(overlayPlaces.size(), 1u) << "the overlay never moved";
}

// Nothing is stored, so this also fixes the default: no drift. An hour is enough to notice one, as
// the drift may not rest longer than a minute.
TEST(MovingText, WithoutTheOptionTheTextsStayInTheirPlaces) {
  DisplayRun run({}, {"/s"}, true);
  const scene::SolarSystem& s = run.form->Objects();
  run.frameAt(0);
  const BoxPx first = panelOf(s);
  const engine::Vec3f overlay = s.FrameRateText->position();
  for (double t = 0; t <= 3600; t += 13) {
    run.frameAt(t);
    const BoxPx panel = panelOf(s);
    ASSERT_EQ(panel.left, first.left) << t;
    ASSERT_EQ(panel.top, first.top) << t;
    ASSERT_EQ(s.FrameRateText->position().x, overlay.x) << t;
    ASSERT_EQ(s.FrameRateText->position().y, overlay.y) << t;
  }
  // The resting place itself, so that a panel which is still but misplaced also fails.
  EXPECT_EQ(first.left, 5);
  EXPECT_EQ(first.top, 4);
}

// The platform's string must reach the screen unchanged, whatever its separators or hour style, so
// the two times are in different formats.
TEST(Clock, ALineOfTheHudReadsTheTimeAsThePlatformFormatsIt) {
  DisplayRun run({{showTimeValueName(), FakeSettingsStore::dword(1)}});
  const scene::SolarSystem& s = run.form->Objects();
  run.fake.os.localTime = "13.05.07";
  run.frameAt(1);
  ASSERT_TRUE(s.ClockText->visible());
  EXPECT_EQ(s.ClockText->text, "13.05.07");
  run.fake.os.localTime = "1:05:08 PM";
  run.frameAt(2);
  EXPECT_EQ(s.ClockText->text, "1:05:08 PM") << "the line does not follow the time";
  // The third line, in the HUD's style, with the panel grown behind it.
  EXPECT_EQ(s.ClockText->position().x, s.GLHUDText2->position().x);
  // The gap from the second line to the third must equal the gap from the first to the second.
  EXPECT_EQ(s.ClockText->position().y - s.GLHUDText2->position().y,
            s.GLHUDText2->position().y - s.GLHUDText1->position().y);
  EXPECT_EQ(s.ClockText->font, s.GLHUDText1->font);
  EXPECT_EQ(s.ClockText->modulateColor, s.GLHUDText1->modulateColor);
  EXPECT_EQ(panelOf(s).bottom, 49);
}

// The panel's bottom edge tells whether room was made for the clock: 49 with it, 36 without. A
// value stored as a string counts as not asked, even when it reads "1".
TEST(Clock, ShowsOnlyWhenAskedAndWithTheHud) {
  struct Case {
    const char* name;
    std::map<std::string, platform::StoredValue> stored;
    std::vector<std::string> arguments;
    bool shown;
    float panelBottomPx;
  };
  const Case cases[] = {
      {"not asked", {}, {"/s"}, false, 36},
      {"asked", {{showTimeValueName(), FakeSettingsStore::dword(1)}}, {"/s"}, true, 49},
      {"asked, with the HUD off",
       {{showTimeValueName(), FakeSettingsStore::dword(1)},
        {showHudValueName(), FakeSettingsStore::dword(0)}},
       {"/s"},
       false,
       36},
      {"asked, in the preview",
       {{showTimeValueName(), FakeSettingsStore::dword(1)}},
       {"/p", "4660"},
       false,
       36},
      {"stored unreadably",
       {{showTimeValueName(), FakeSettingsStore::string("1")}},
       {"/s"},
       false,
       36},
  };
  for (const Case& c : cases) {
    DisplayRun run(c.stored, c.arguments);
    run.frameAt(1);
    const scene::SolarSystem& s = run.form->Objects();
    EXPECT_EQ(s.ClockText->visible(), c.shown) << c.name;
    // A hidden line must also hold no text.
    EXPECT_EQ(s.ClockText->text.empty(), !c.shown) << c.name;
    EXPECT_EQ(panelOf(s).bottom, c.panelBottomPx) << c.name;
  }
}

// The run's options contradict the store: one setting is stored as 0 and the other is absent, so
// any write of them would show.
TEST(Clock, AnOptionForTheRunWinsOverTheStoredSettingAndIsNotStored) {
  FakePlatform fake;
  fake.settings.keys[settingsKeyPath()][showTimeValueName()] = FakeSettingsStore::dword(0);
  fake.os.arguments = {"/s"};
  FormServices services;
  services.overrides.showTime = true;
  services.overrides.primaryOnly = true;
  TForm1 form(fake.platform, std::move(services));
  EXPECT_TRUE(form.Display().showTime);
  EXPECT_TRUE(form.Display().primaryOnly);
  bool canClose = false;
  // The store is examined only after the close query, so that anything written on closing would be
  // caught.
  form.ScreenSaver1CloseQuery(canClose);
  const auto& stored = fake.settings.keys.at(settingsKeyPath());
  EXPECT_EQ(platform::dwordOf(stored.at(showTimeValueName())), 0u);
  EXPECT_EQ(stored.count(showOnValueName()), 0u);
}

// An empty option and an automatic one differ: with 15 stored, the first gives 15 frames a second
// and the second 60. A stored number that is no choice, such as 45, falls back to automatic, not
// to the nearest rate.
TEST(FrameRateSetting, TheStoredChoicePacesTheSaverUnlessTheRunSaysOtherwise) {
  struct Case {
    const char* name;
    std::optional<platform::StoredValue> stored;
    std::optional<FrameRateChoice> option;
    double framesPerSecond;
  };
  const Case cases[] = {
      {"nothing stored: automatic, 60 on mains", std::nullopt, std::nullopt, 60},
      {"15 stored", FakeSettingsStore::dword(15), std::nullopt, 15},
      {"30 stored", FakeSettingsStore::dword(30), std::nullopt, 30},
      {"45 stored, no choice: automatic", FakeSettingsStore::dword(45), std::nullopt, 60},
      {"15 stored, 60 for the run", FakeSettingsStore::dword(15), FrameRateChoice::Fps60, 60},
      {"15 stored, automatic for the run", FakeSettingsStore::dword(15), FrameRateChoice::Automatic,
       60},
  };
  for (const Case& c : cases) {
    FakePlatform fake;
    // With no value the key is left out altogether, which is not the same as storing zero.
    if (c.stored) fake.settings.keys[settingsKeyPath()][frameRateValueName()] = *c.stored;
    fake.os.arguments = {"/s"};
    FormServices services;
    services.overrides.frameRate = c.option;
    TForm1 form(fake.platform, std::move(services));
    form.Window().setVisible(true);
    form.Idle();
    // The form gives seconds per frame, so the reciprocal is compared: 1/15 s reads as 15.
    EXPECT_NEAR(1.0 / form.FrameIntervalS(), c.framesPerSecond, 0.1) << c.name;
  }
}

}  // namespace
}  // namespace orbelia::form
