// The saver on desktops of several monitors, over the platform fakes: from the monitor list
// to the window's bounds, one view per monitor, each view's projection and the HUD's scale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Camera.h"
#include "form/MonitorLayout.h"
#include "form/SScene.h"
#include "form/Settings.h"
#include "platform/Monitors.h"
#include "tests/unit/FakePlatform.h"

namespace orbelia::form {
namespace {

using platform::Monitor;
using platform::Rect;

// One desktop and what the saver must make of it. The table feeds the full-screen test, the
// primary-only test and the projection test, so a new row is checked in all three. The
// primary-only test takes the front view as the one that remains, which is why the primary's view
// must come first even where the monitor list has it later.
struct LayoutCase {
  const char* name;
  std::vector<Monitor> monitors;
  Rect windowBounds;               // desktop pixels
  // A view is its monitor's rectangle less the window's top left corner. With three monitors the
  // window starts at (-1920, -240), so the primary's (0, 0, 2560, 1440) becomes (1920, 240, 4480,
  // 1680).
  std::vector<MonitorView> views;  // client pixels, the primary's first
  int hudScalePercent;
};

// clang-format off
const LayoutCase kLayoutCases[] = {
    {"one monitor",
     {{{0, 0, 1920, 1080}, 96, true}},
     {0, 0, 1920, 1080},
     {{{0, 0, 1920, 1080}, 96, true}}, 100},
    {"two side by side of different heights",
     {{{0, 0, 1920, 1080}, 96, true}, {{1920, 0, 3200, 1024}, 96, false}},
     {0, 0, 3200, 1080},
     {{{0, 0, 1920, 1080}, 96, true}, {{1920, 0, 3200, 1024}, 96, false}}, 100},
    {"a monitor left of the primary, at negative x",
     {{{-1280, 0, 0, 1024}, 96, false}, {{0, 0, 1920, 1080}, 96, true}},
     {-1280, 0, 1920, 1080},
     {{{1280, 0, 3200, 1080}, 96, true}, {{0, 0, 1280, 1024}, 96, false}}, 100},
    {"portrait",
     {{{0, 0, 1080, 1920}, 96, true}},
     {0, 0, 1080, 1920},
     {{{0, 0, 1080, 1920}, 96, true}}, 100},
    {"three monitors, one portrait and higher than the primary",
     {{{-1920, 0, 0, 1080}, 96, false}, {{0, 0, 2560, 1440}, 96, true},
      {{2560, -240, 3640, 1680}, 96, false}},
     {-1920, -240, 3640, 1680},
     {{{1920, 240, 4480, 1680}, 96, true}, {{0, 240, 1920, 1320}, 96, false},
      {{4480, 0, 5560, 1920}, 96, false}}, 100},
    {"primary at 144 DPI",
     {{{0, 0, 2560, 1440}, 144, true}},
     {0, 0, 2560, 1440},
     {{{0, 0, 2560, 1440}, 144, true}}, 150},
    {"primary at 192 DPI beside one at 96",
     {{{0, 0, 3840, 2160}, 192, true}, {{3840, 0, 5760, 1080}, 96, false}},
     {0, 0, 5760, 2160},
     {{{0, 0, 3840, 2160}, 192, true}, {{3840, 0, 5760, 1080}, 96, false}}, 200},
    {"the HUD follows the primary, not the sharpest monitor",
     {{{-3840, 0, 0, 2160}, 192, false}, {{0, 0, 1920, 1080}, 96, true}},
     {-3840, 0, 1920, 2160},
     {{{3840, 0, 5760, 1080}, 96, true}, {{0, 0, 3840, 2160}, 192, false}}, 100},
    {"mirrored monitors draw once",
     {{{0, 0, 1920, 1080}, 96, false}, {{0, 0, 1920, 1080}, 96, true}},
     {0, 0, 1920, 1080},
     {{{0, 0, 1920, 1080}, 96, true}}, 100},
    {"no monitor marked primary: the first carries the HUD",
     {{{0, 0, 1280, 1024}, 120, false}, {{1280, 0, 2560, 1024}, 96, false}},
     {0, 0, 2560, 1024},
     {{{0, 0, 1280, 1024}, 120, true}, {{1280, 0, 2560, 1024}, 96, false}}, 125},
};
// clang-format on

std::string describe(const std::vector<MonitorView>& views) {
  // Spells out the edges, DPI and primary mark of the views for the failure messages, so that a
  // mismatch shows which number is off.
  std::string text;
  for (const MonitorView& v : views) {
    text += "{" + std::to_string(v.viewport.left) + "," + std::to_string(v.viewport.top) + "," +
            std::to_string(v.viewport.right) + "," + std::to_string(v.viewport.bottom) + " dpi " +
            std::to_string(v.dpi) + (v.primary ? " primary} " : "} ");
  }
  return text;
}

TEST(MonitorLayout, TheFullScreenSaverCoversEveryMonitorWithAViewOfItsOwn) {
  for (const LayoutCase& c : kLayoutCases) {
    // A new fake and form for each row keep one desktop from leaking into the next. The monitor
    // list is filled before the form is built, so the form finds the whole desktop whenever it
    // first reads it.
    testing::FakePlatform fake;
    fake.os.arguments = {"/s"};
    fake.os.monitorList = c.monitors;
    TForm1 form(fake.platform);
    form.Window().setVisible(true);
    const Rect bounds = form.Window().bounds();
    EXPECT_EQ(bounds, c.windowBounds) << c.name << ": the window does not cover the monitors";
    EXPECT_EQ(form.MonitorViews(), c.views) << c.name << ": views " << describe(form.MonitorViews())
                                            << "expected " << describe(c.views);
    // The scale comes from the primary's DPI alone: a 192 DPI monitor beside a 96 DPI primary
    // still gives 100 %.
    EXPECT_EQ(form.HudScalePercent(), c.hudScalePercent) << c.name;
  }
}

TEST(MonitorLayout, ShownOnThePrimaryOnlyTheSaverDrawsOneViewAndLeavesTheOthersBlack) {
  for (const LayoutCase& c : kLayoutCases) {
    testing::FakePlatform fake;
    fake.os.arguments = {"/s"};
    fake.os.monitorList = c.monitors;
    // A stored value of 1 limits the drawing to the primary monitor. The last block of this test
    // leaves the value unset to get the default.
    fake.settings.keys[settingsKeyPath()][showOnValueName()] = testing::FakeSettingsStore::dword(1);
    TForm1 form(fake.platform);
    form.Window().setVisible(true);
    // The window still covers every monitor, so that none shows the desktop.
    EXPECT_EQ(form.Window().bounds(), c.windowBounds) << c.name;
    // The one view left keeps its place in the window rather than moving to the corner: with a
    // monitor to the left of the primary it still starts at x = 1280.
    EXPECT_EQ(form.MonitorViews(), std::vector<MonitorView>{c.views.front()})
        << c.name << ": views " << describe(form.MonitorViews());
    EXPECT_EQ(form.HudScalePercent(), c.hudScalePercent) << c.name;
    // Opaque black, set explicitly, because the window also covers monitors that now have no view.
    EXPECT_EQ(form.GLSceneViewer1().surroundColor, (engine::Color{0, 0, 0, 1})) << c.name;
  }
  // Every monitor, the default: the surface outside the views keeps the background colour.
  testing::FakePlatform fake;
  fake.os.arguments = {"/s"};
  TForm1 form(fake.platform);
  form.Window().setVisible(true);
  // No surround colour at all, as opposed to one that happens to equal the background.
  EXPECT_FALSE(form.GLSceneViewer1().surroundColor.has_value());
}

TEST(MonitorLayout, EachViewProjectsSquarePixelsSoARoundBodyStaysRound) {
  // The camera is tested on its own, without a form: the sizes come from the expected views in the
  // table, which the full-screen test compares with the form's real ones.
  engine::Scene scene;
  engine::Camera& camera = scene.createCamera("camera");
  for (const LayoutCase& c : kLayoutCases) {
    for (const MonitorView& view : c.views) {
      const int w = view.viewport.width(), h = view.viewport.height();
      // For 1080 x 1920 the frustum must be 16/9 as high as it is wide. Then 1080 pixels over its
      // width and 1920 over its height give the same density.
      const engine::Frustum f = camera.frustum(w, h);
      // Pixels per unit at the near plane, across and up: equal means no stretch.
      const double across = w / (f.right - f.left), up = h / (f.top - f.bottom);
      EXPECT_NEAR(across / up, 1.0, 1e-9) << c.name << ": view " << w << " x " << h;
      const engine::FieldOfView fov = camera.fieldOfView(w, h);
      // Compares two yes-or-no answers: a landscape view must have the larger angle across, and a
      // portrait view must not.
      EXPECT_EQ(fov.horizontalDeg > fov.verticalDeg, w > h) << c.name << ": " << w << " x " << h;
    }
  }
}

// The 96 DPI row holds the design's sizes, and the others are those sizes times the percentage: at
// 144 DPI the panel is 200 x 1.5 = 300 wide and 32 x 1.5 = 48 high. 384 DPI would ask for 400 %
// and stops at 300, and 72 DPI would ask for 75 % and stays at 100.
TEST(MonitorLayout, TheHudPanelAndTextScaleWithThePrimarysDpi) {
  struct Row {
    std::uint32_t dpi;
    int percent;
    float panelWidthPx, panelHeightPx, textLeftPx, secondLineTopPx;
  };
  // clang-format off
  const Row rows[] = {
      {96, 100, 200, 32, 10, 18},
      {120, 125, 250, 40, 13, 23},  // 12.5 and 22.5 rounded half up
      {144, 150, 300, 48, 15, 27},
      {192, 200, 400, 64, 20, 36},
      {288, 300, 600, 96, 30, 54},
      {384, 300, 600, 96, 30, 54},  // beyond the largest atlas
      {72, 100, 200, 32, 10, 18},   // never smaller than the design
  };
  // clang-format on
  float designCellPx = 0;
  for (const Row& row : rows) {
    testing::FakePlatform fake;
    fake.os.arguments = {"/s"};
    fake.os.monitorList = {{{0, 0, 1920, 1080}, row.dpi, true}};
    TForm1 form(fake.platform);
    form.Window().setVisible(true);
    const auto& hud = form.Objects();
    const std::string at = "at " + std::to_string(row.dpi) + " DPI";
    EXPECT_EQ(form.HudScalePercent(), row.percent) << at;
    EXPECT_EQ(hud.GLHUDSprite1->width, row.panelWidthPx) << at;
    EXPECT_EQ(hud.GLHUDSprite1->height, row.panelHeightPx) << at;
    EXPECT_EQ(hud.GLHUDText1->position().x, row.textLeftPx) << at;
    EXPECT_EQ(hud.GLHUDText2->position().y, row.secondLineTopPx) << at;
    EXPECT_EQ(hud.GLHUDText1->font, hud.GLHUDText2->font) << at;
    // The lines below dereference the font, so a null one has to end the test here instead of
    // crashing it.
    ASSERT_NE(hud.GLHUDText1->font, nullptr) << at;
    // Each scale draws from its own atlas: the cells grow with the scale (within the rounding
    // of the face's ascent and descent at each size), where a stretched atlas would not.
    const float cellPx = float(hud.GLHUDText1->font->metrics().cellHeightPx);
    if (row.dpi == 96) designCellPx = cellPx;
    const float scale = row.percent / 100.0f;
    // The tolerance is a tenth of the scale itself: at 200 % the cells may be 1.8 to 2.2 times the
    // design's height.
    EXPECT_NEAR(cellPx / designCellPx, scale, 0.1f * scale) << at;
    EXPECT_FALSE(hud.GLHUDText1->font->layout("Target:", 0, 0).empty()) << at << ": empty atlas";
  }
}

// Calls the layout function directly for clients the full-screen runs don't produce, then runs a
// real preview. Where no monitor can supply a view, the whole client becomes a single primary
// view, so there is something to draw into and a DPI for the HUD.
TEST(MonitorLayout, PreviewAndWindowsThatDoNotCoverTheDesktopGetOneWholeView) {
  // The primary is at 144 DPI, not 96, so that a fallback view shows whether it took the primary's
  // DPI or the default.
  const std::vector<Monitor> two{{{0, 0, 1920, 1080}, 144, true},
                                 {{1920, 0, 3840, 1080}, 96, false}};
  // clang-format off
  const struct {
    const char* name;
    std::vector<Monitor> monitors;
    // In desktop pixels, whereas the views start at the client's corner: (100, 100, 644, 475)
    // gives one view of 544 x 375.
    Rect client;
    // False asks for one view over the whole client, whichever monitors lie beneath it.
    bool perMonitor;
    std::vector<MonitorView> views;
  } cases[] = {
      {"a window that does not cover the desktop", two, {100, 100, 644, 475}, false,
       {{{0, 0, 544, 375}, 144, true}}},
      {"a system that lists no monitor", {}, {0, 0, 800, 600}, true,
       {{{0, 0, 800, 600}, 96, true}}},
      {"monitors of no size", {{{0, 0, 0, 0}, 96, true}}, {0, 0, 800, 600}, true,
       {{{0, 0, 800, 600}, 96, true}}},
      {"no monitor under the window", two, {5000, 0, 5800, 600}, true,
       {{{0, 0, 800, 600}, 144, true}}},
      {"a window smaller than the desktop clips the views", two, {0, 0, 2560, 720}, true,
       {{{0, 0, 1920, 720}, 144, true}, {{1920, 0, 2560, 720}, 96, false}}},
      {"a DPI of 0 counts as 96", {{{0, 0, 800, 600}, 0, true}}, {0, 0, 800, 600}, true,
       {{{0, 0, 800, 600}, 96, true}}},
  };
  // clang-format on
  for (const auto& c : cases) {
    // In the clipping row a 2560 x 720 window cuts the second monitor at x = 2560 and both at a
    // height of 720, so the views end where the client does.
    EXPECT_EQ(layoutMonitorViews(c.monitors, c.client, c.perMonitor), c.views)
        << c.name << ": " << describe(layoutMonitorViews(c.monitors, c.client, c.perMonitor));
    // With one view already, the primary monitor alone changes nothing.
    EXPECT_EQ(layoutMonitorViews(c.monitors, c.client, c.perMonitor, true),
              std::vector<MonitorView>{c.views.front()})
        << c.name << ", primary only";
  }

  testing::FakePlatform fake;
  fake.os.arguments = {"/p", "77"};
  // Window 77 stands for the host named on the command line. Its 152 x 112 size must win over the
  // two monitors, while the DPI still comes from the primary.
  fake.os.windows[77] = {0, 0, 152, 112};
  fake.os.monitorList = two;
  TForm1 form(fake.platform);
  form.Window().setVisible(true);
  EXPECT_EQ(form.Window().bounds(), (Rect{0, 0, 152, 112})) << "the preview keeps the host's size";
  EXPECT_EQ(form.MonitorViews(), (std::vector<MonitorView>{{{0, 0, 152, 112}, 144, true}}));
}

TEST(MonitorLayout, ADisplayChangeLaysTheViewsOutAgain) {
  testing::FakePlatform fake;
  fake.os.arguments = {"/s"};
  TForm1 form(fake.platform);
  form.Window().setVisible(true);
  ASSERT_EQ(form.MonitorViews().size(), 1u);
  // The list is changed behind the form's back, and the form learns of it only through the handler
  // called below. The new monitor begins at x = 1024, where the fake's first one ends.
  fake.os.monitorList.push_back({{1024, 0, 2048, 768}, 192, false});
  fake.os.monitorList.front().dpi = 144;
  // Checked first, because calling a handler that was not set would break the test run rather than
  // fail this test.
  ASSERT_TRUE(form.Window().onDisplayChange);
  form.Window().onDisplayChange();
  EXPECT_EQ(form.MonitorViews(), (std::vector<MonitorView>{{{0, 0, 1024, 768}, 144, true},
                                                           {{1024, 0, 2048, 768}, 192, false}}));
  // The old primary went to 144 DPI, so the HUD's scale must be chosen anew along with the views:
  // 144 / 96 = 150 %.
  EXPECT_EQ(form.HudScalePercent(), 150);
}

// No monitors give an empty rectangle. Otherwise the result takes the outermost edge on each side:
// left and top from the first monitor, right and bottom from the second, and nothing from the one
// without a size.
TEST(MonitorLayout, DesktopBoundsHoldEveryMonitor) {
  EXPECT_TRUE(platform::desktopBounds({}).empty());
  EXPECT_EQ(platform::desktopBounds({{{-1280, -200, 0, 824}, 96, false},
                                     {{0, 0, 1920, 1080}, 96, true},
                                     {{0, 0, 0, 0}, 96, false}}),
            (Rect{-1280, -200, 1920, 1080}));
}

}  // namespace
}  // namespace orbelia::form
