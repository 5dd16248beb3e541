// The whole main form drawn headless: the saver's own frame pass (Idle) renders through the
// renderer the program entry hands it, into an OSMesa surface bound as the form's GL surface.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/gl/GlRenderer.h"
#include "engine/gl/offscreen/OsMesaTarget.h"
#include "form/SScene.h"
#include "form/Settings.h"
#include "tests/unit/FakePlatform.h"

namespace orbelia::form {
namespace {

TEST(FormRender, TheSaversFramePassDrawsTheSceneThroughTheEntrysRenderer) {
  testing::FakePlatform fake;
  fake.os.arguments = {"/s"};
  FormServices services;
  services.renderer = engine::createGlRenderer();
  TForm1 form(fake.platform, std::move(services));
  const platform::Point size = form.Window().clientSize();
  engine::OsMesaTarget target(size.x, size.y);
  ASSERT_TRUE(target.valid()) << "no OSMesa context";
  fake.lastForm->glSurface = [&target] { return target.makeCurrent(); };

  const std::uint64_t framesBefore = form.GLSceneViewer1().framesRendered();
  form.Idle();
  target.finish();
  ASSERT_EQ(form.GLSceneViewer1().framesRendered(), framesBefore + 1) << "no frame was drawn";
  const std::string path = std::string(ORBELIA_RENDER_ARTEFACTS) + "/form-first-frame.ppm";
  if (target.writePpm(path)) std::printf("render artefact: %s\n", path.c_str());

  // The sky dome covers the whole view: no pixel keeps the viewer's grey background, and
  // none is left as the cleared-to-zero surface.
  int grey = 0, black = 0;
  for (int y = 0; y < size.y; ++y) {
    for (int x = 0; x < size.x; ++x) {
      const auto p = target.pixel(x, y);
      if (p[0] == 212 && p[1] == 208 && p[2] == 200) ++grey;
      if (p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 0) ++black;
    }
  }
  EXPECT_EQ(grey, 0) << "the viewer's background shows through the sky";
  EXPECT_EQ(black, 0) << "parts of the surface were never drawn";
}

// Run of Sun-coloured pixels (orange: red well over blue) through (x, y) along one axis.
int sunRun(const engine::OsMesaTarget& target, int x, int y, int dx, int dy, int w, int h) {
  const auto isSun = [&](int px, int py) {
    if (px < 0 || py < 0 || px >= w || py >= h) return false;
    const auto p = target.pixel(px, py);
    return p[0] > 120 && p[0] > p[2] + 60;
  };
  if (!isSun(x, y)) return 0;
  int run = 1;
  for (int i = 1; isSun(x + i * dx, y + i * dy); ++i) ++run;
  for (int i = 1; isSun(x - i * dx, y - i * dy); ++i) ++run;
  return run;
}

// The full-screen saver over a landscape primary and a taller portrait monitor to its right,
// reaching higher up, drawn after the camera's approach to the Sun (self-lit and round from
// every side).
class TwoMonitorForm : public ::testing::Test {
 protected:
  // Draws one frame with the settings stored beforehand, and saves it as an artefact.
  void renderTheSun(const char* artefact) {
    fake.os.arguments = {"/s"};
    fake.os.monitorList = {{{0, 0, 640, 400}, 96, true}, {{640, -160, 940, 400}, 96, false}};
    form.emplace(fake.platform, FormServices{engine::createGlRenderer()});
    form->Window().setVisible(true);
    size = form->Window().clientSize();
    ASSERT_EQ(size.x, 940) << "the window no longer covers both monitors";
    ASSERT_EQ(size.y, 560);
    target.emplace(size.x, size.y);
    ASSERT_TRUE(target->valid()) << "no OSMesa context";
    fake.lastForm->glSurface = [this] { return target->makeCurrent(); };
    form->SelectTarget(0);
    for (int i = 0; i < 600; ++i) form->GLCadencer1Progress(0.02, 0);
    form->Idle();
    target->finish();
    const std::string path = std::string(ORBELIA_RENDER_ARTEFACTS) + "/" + artefact;
    if (target->writePpm(path)) std::printf("render artefact: %s\n", path.c_str());
  }

  testing::FakePlatform fake;
  // The surface outlives the form, which lets go of its GL objects in it.
  std::optional<engine::OsMesaTarget> target;
  std::optional<TForm1> form;
  platform::Point size{};
};

TEST_F(TwoMonitorForm, EachMonitorShowsTheTourRoundInItsOwnViewWithTheHudOnThePrimaryOnly) {
  renderTheSun("form-two-monitors.ppm");
  if (HasFatalFailure()) return;
  const engine::OsMesaTarget& target = *this->target;

  // clang-format off
  const struct { const char* name; int left, top, width, height; bool hud; } views[] = {
      {"primary", 0, 160, 640, 400, true},
      {"portrait", 640, 0, 300, 560, false},
  };
  // clang-format on
  for (const auto& v : views) {
    const int cx = v.left + v.width / 2, cy = v.top + v.height / 2;
    const int across = sunRun(target, cx, cy, 1, 0, size.x, size.y);
    const int up = sunRun(target, cx, cy, 0, 1, size.x, size.y);
    EXPECT_GT(across, 10) << v.name << ": no Sun at the view's centre";
    EXPECT_NEAR(across, up, 2) << v.name << ": the Sun is " << across << " x " << up;
    // Pure white is the HUD's text; the sky and the Sun never reach it.
    int white = 0;
    for (int y = v.top; y < v.top + 40; ++y) {
      for (int x = v.left; x < v.left + 120; ++x) {
        const auto p = target.pixel(x, y);
        if (p[0] == 255 && p[1] == 255 && p[2] == 255) ++white;
      }
    }
    EXPECT_EQ(white > 0, v.hud) << v.name << ": " << white << " HUD text pixels";
  }
}

TEST_F(TwoMonitorForm, ShownOnThePrimaryOnlyTheOtherMonitorIsBlackAndThePrimaryAsBefore) {
  fake.settings.keys[settingsKeyPath()][showOnValueName()] = testing::FakeSettingsStore::dword(1);
  renderTheSun("form-primary-only.ppm");
  if (HasFatalFailure()) return;
  const engine::OsMesaTarget& target = *this->target;

  // The primary's view: the Sun round at its centre, no pixel left black or grey.
  EXPECT_GT(sunRun(target, 320, 360, 1, 0, size.x, size.y), 10) << "no Sun on the primary";
  // Everything else, the portrait monitor and the corner no monitor shows, is black.
  int lit = 0, primaryUndrawn = 0;
  for (int y = 0; y < size.y; ++y) {
    for (int x = 0; x < size.x; ++x) {
      const auto p = target.pixel(x, y);
      const bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
      const bool inPrimary = x < 640 && y >= 160;
      if (inPrimary && (black || (p[0] == 212 && p[1] == 208 && p[2] == 200))) ++primaryUndrawn;
      if (!inPrimary && !black) ++lit;
    }
  }
  EXPECT_EQ(lit, 0) << "pixels outside the primary's view were drawn";
  EXPECT_EQ(primaryUndrawn, 0) << "the primary's view shows the cleared surface";
}

}  // namespace
}  // namespace orbelia::form
