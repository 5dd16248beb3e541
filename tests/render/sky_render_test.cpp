// Renders the whole star catalogue headlessly and checks that every faint star in view shows
// at its place, in its colour, as one pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/gl/GlRenderer.h"
#include "engine/gl/offscreen/OsMesaTarget.h"
#include "scene/SolarSystem.h"
#include "scene/StarTables.h"
#include "tests/render/RenderSupport.h"
#include "tests/render/SolarSystemRender.h"

namespace orbelia::scene {
namespace {

using engine::Vec3d;
using engine::Vec3f;

constexpr int kWidthPx = 320;
constexpr int kHeightPx = 240;

class StarFieldTest : public SolarSystemRender {
 protected:
  StarFieldTest() : SolarSystemRender(kWidthPx, kHeightPx) {}

  engine::DummyCube& aim = scene.root().createChild<engine::DummyCube>("aim");
  const Vec3d eye{0, 0, -500};  // away from the bodies; the sky is the same from anywhere

  void SetUp() override {
    SolarSystemRender::SetUp();
    if (HasFatalFailure()) return;
    LoadStarCatalogue(s.GLSkyDome1);
    s.GLCamera1->setPosition(Vec3f(eye));
    s.GLCamera1->setTargetObject(&aim);
  }

  Vec3d skyDirection(float raDeg, float decDeg) const {
    return s.GLSkyDome1->absoluteMatrix().transformVector(
        engine::SkyDome::starDirection(raDeg, decDeg));
  }
};

TEST_F(StarFieldTest, EveryFaintStarInViewShowsAtItsPlaceInItsColourAsOnePixel) {
  struct View {
    const char* label;
    float raDeg, decDeg;
  };
  // Orion, the north pole, a southern field and the Milky Way in Cygnus.
  const View views[] = {
      {"orion", 83.7f, -0.4f}, {"pole", 0, 89}, {"south", 200, -45}, {"cygnus", 305, 40}};
  for (const View& view : views) {
    aim.setPosition(Vec3f(eye + skyDirection(view.raDeg, view.decDeg) * 10.0));
    engine::renderAndSave(viewer, target, view.label);
    int faintInView = 0, roundInView = 0, checked = 0, missing = 0;
    for (const TStarRecord& star : StarCatalogue) {
      double x = 0, y = 0;
      if (!engine::projectDirection(*s.GLCamera1, kWidthPx, kHeightPx,
                                    skyDirection(star.RA, star.Dec), x, y) ||
          x < 0 || y < 0 || x >= kWidthPx || y >= kHeightPx) {
        continue;
      }
      if (engine::starPointSizePx(star.Magnitude) > 1.5f) {
        ++roundInView;
        continue;
      }
      ++faintInView;
      if (x < 2 || y < 2 || x > kWidthPx - 3 || y > kHeightPx - 3) continue;
      ++checked;
      // Red comes from the stars alone (the sky is blue); other stars can only add to it.
      int red = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx)
          red = std::max(red, int(target.pixel(int(x) + dx, int(y) + dy)[0]));
      }
      if (red < int(star.Color & 0xff) - 1) {
        if (++missing <= 5) {
          ADD_FAILURE() << view.label << ": the star at RA " << star.RA << ", Dec " << star.Dec
                        << " is missing or dim (red " << red << " of " << (star.Color & 0xff)
                        << ")";
        }
      }
    }
    EXPECT_EQ(missing, 0) << view.label << ": faint stars missing of " << checked;
    EXPECT_GT(checked, 200) << view.label << ": a sky full of faint stars";
    // A faint star lights one pixel; a round one, 4.5 pixels at most across, up to 21.
    int lit = 0;
    for (int y = 0; y < kHeightPx; ++y) {
      for (int x = 0; x < kWidthPx; ++x) lit += target.pixel(x, y)[0] > 0;
    }
    EXPECT_LE(lit, faintInView + 21 * roundInView)
        << view.label << ": faint stars spread over more than a pixel (" << faintInView
        << " faint, " << roundInView << " round)";
  }
}

}  // namespace
}  // namespace orbelia::scene
