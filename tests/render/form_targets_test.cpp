// Every tour target as the form shows it: idle time between frames makes what the first sight
// of each would make, so that jumping to a target draws from objects already there; and the
// stars sent only for the sky regions in view draw the same frames as all the stars sent.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/gl/Gl.h"
#include "engine/gl/GlRenderer.h"
#include "engine/gl/SphereLightCache.h"
#include "engine/gl/offscreen/OsMesaTarget.h"
#include "form/Motion.h"
#include "form/SScene.h"
#include "tests/render/RenderSupport.h"
#include "tests/unit/FakePlatform.h"

namespace orbelia::form {
namespace {

// A form drawing into OSMesa, its first frame drawn, the clock just after it.
// The surface outlives the form, which lets go of its GL objects in it when it goes.
struct PreparedForm {
  static constexpr int kWidthPx = 640, kHeightPx = 480;
  testing::FakePlatform fake;
  engine::OsMesaTarget surface{kWidthPx, kHeightPx};
  std::unique_ptr<TForm1> form;

  PreparedForm() {
    fake.os.arguments = {"/s"};
    fake.os.monitorList = {{{0, 0, kWidthPx, kHeightPx}, 96, true}};
    form = std::make_unique<TForm1>(fake.platform, FormServices{engine::createGlRenderer()});
    fake.lastForm->glSurface = [this] { return surface.makeCurrent(); };
    fake.os.seconds = 10;
    if (surface.valid()) form->Idle();  // the first frame
  }
  engine::Viewer& viewer() { return form->GLSceneViewer1(); }
  // Idle calls before the next frame is due, until one answers with a wait; their number.
  int idleUntilWaiting() {
    int calls = 0;
    while (form->Idle() == 0 && calls < 10000) ++calls;
    return calls;
  }
  // Draws the target seen from its approach distance, as at the end of the approach.
  void drawTarget(std::size_t index) {
    form->SelectTarget(static_cast<std::uint32_t>(index));
    const engine::Sphere& body = *(form->Objects().*kTargets[index].body);
    form->Objects().GLCamera1->setAbsolutePosition(body.absolutePositionD() +
                                                   engine::Vec3d(0, 0, -form->ApproachDistance()));
    ASSERT_TRUE(surface.makeCurrent());
    viewer().render(kWidthPx, kHeightPx);
  }
};

TEST(FormPrepare, IdleTimeMakesWhatEveryTargetsFirstSightNeeds) {
  PreparedForm run;
  ASSERT_TRUE(run.surface.valid()) << "no OSMesa context";
  ASSERT_EQ(run.viewer().framesRendered(), 1u) << "the first frame was not drawn";
  const std::size_t afterFirstFrame = run.viewer().resourceCount();
  const int steps = run.idleUntilWaiting();
  EXPECT_GT(steps, 1) << "idle time made nothing ahead of its first sight";
  EXPECT_EQ(run.viewer().framesRendered(), 1u) << "idle time drew a frame before it was due";
  const std::size_t prepared = run.viewer().resourceCount();
  EXPECT_GT(prepared, afterFirstFrame);
  EXPECT_EQ(run.idleUntilWaiting(), 0) << "preparing does not end";
  // Which quads of the Earth's night map carry light is asked of the whole map: not in a frame.
  const auto* earthLight = dynamic_cast<const engine::SphereLightCache*>(
      run.form->Objects().GLEarth->lightCache().get());
  ASSERT_NE(earthLight, nullptr) << "idle time left the Earth's night lights to its first sight";
  EXPECT_FALSE(earthLight->nightLights.quadHasLight.empty());

  for (std::size_t i = 0; i < std::size(kTargets); ++i) {
    run.drawTarget(i);
    EXPECT_EQ(run.viewer().resourceCount(), prepared)
        << kTargets[i].name << "'s first sight made GL objects that idle time had not";
  }
}

TEST(FormStarRegions, OnlyTheRegionsInViewDrawTheSameFramesAsEveryStar) {
  PreparedForm run;
  ASSERT_TRUE(run.surface.valid()) << "no OSMesa context";
  for (std::size_t i = 0; i < std::size(kTargets); ++i) {
    run.viewer().cullStarRegions = true;
    run.drawTarget(i);
    run.surface.finish();
    const std::vector<std::uint8_t> culled = run.surface.pixels();
    run.viewer().cullStarRegions = false;
    ASSERT_TRUE(run.surface.makeCurrent());
    run.viewer().render(PreparedForm::kWidthPx, PreparedForm::kHeightPx);
    run.surface.finish();
    const std::vector<std::uint8_t>& every = run.surface.pixels();
    ASSERT_EQ(culled.size(), every.size());
    EXPECT_EQ(engine::differingChannels(culled, every), 0u)
        << kTargets[i].name << ": channels that differ";
  }
}

// A software GL leaves the colour of a frame uncleared where the sky paints every pixel: no
// target's frame may show what the surface held before it.
TEST(FormSky, NoTargetsFrameShowsWhatTheSurfaceHeldBefore) {
  PreparedForm run;
  ASSERT_TRUE(run.surface.valid()) << "no OSMesa context";
  ASSERT_TRUE(run.viewer().softwareRasteriser()) << "OSMesa draws in software";
  for (std::size_t i = 0; i < std::size(kTargets); ++i) {
    std::vector<std::uint8_t> frames[2];
    for (const bool magenta : {true, false}) {
      ASSERT_TRUE(run.surface.makeCurrent());
      glClearColor(magenta ? 1.0f : 0.0f, 0, magenta ? 1.0f : 0.0f, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      run.drawTarget(i);
      run.surface.finish();
      frames[magenta] = run.surface.pixels();
    }
    EXPECT_EQ(engine::differingChannels(frames[0], frames[1]), 0u)
        << kTargets[i].name << ": channels that show what was there before";
  }
}

TEST(FormPrepare, NothingIsMadeAheadOfTheFirstFrame) {
  testing::FakePlatform fake;
  fake.os.arguments = {"/s"};
  TForm1 form(fake.platform, FormServices{engine::createGlRenderer()});
  const platform::Point size = form.Window().clientSize();
  engine::OsMesaTarget target(size.x, size.y);
  ASSERT_TRUE(target.valid()) << "no OSMesa context";
  fake.lastForm->glSurface = [&target] { return target.makeCurrent(); };
  ASSERT_TRUE(target.makeCurrent());
  EXPECT_FALSE(form.GLSceneViewer1().prepareAhead()) << "made objects before the first frame";
  EXPECT_EQ(form.GLSceneViewer1().resourceCount(), 0u);
}

}  // namespace
}  // namespace orbelia::form
