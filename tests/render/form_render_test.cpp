// The whole main form drawn headless: the saver's own frame pass (Idle) renders through the
// renderer the program entry hands it, into an OSMesa surface bound as the form's GL surface.
#include <gtest/gtest.h>

#include <string>

#include "engine/GlRenderer.h"
#include "engine/offscreen/OsMesaTarget.h"
#include "form/SScene.h"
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

}  // namespace
}  // namespace orbelia::form
