// The scene-update bracket, the progress pass and the cadencer's step lengths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Cadencer.h"
#include "engine/DrawOrder.h"
#include "engine/Objects.h"
#include "engine/Scene.h"

namespace orbelia::engine {
namespace {

TEST(SceneUpdate, NestedBracketsNotifyOnceAtTheOutermostEnd) {
  Scene scene;
  int notified = 0;
  scene.onSceneChanged = [&] { ++notified; };
  scene.beginSceneUpdate();
  scene.beginSceneUpdate();
  scene.endSceneUpdate();
  EXPECT_EQ(notified, 0);
  EXPECT_TRUE(scene.updating());
  scene.endSceneUpdate();
  EXPECT_EQ(notified, 1);
  EXPECT_FALSE(scene.updating());
  scene.endSceneUpdate();  // unmatched
  EXPECT_EQ(notified, 1);
}

TEST(SceneUpdate, GuardClosesTheBracketOnAnException) {
  Scene scene;
  try {
    SceneUpdateGuard guard(scene);
    throw 1;
  } catch (int) {
  }
  EXPECT_FALSE(scene.updating());
  EXPECT_EQ(scene.changeCount(), 1u);
}

// Records the steps it receives, hidden or not.
class StepRecorder : public SceneObject {
 public:
  StepRecorder(std::string name, std::vector<std::string>& log) : SceneObject(name), log_(log) {}
  void progress(double deltaTimeS) override {
    log_.push_back(name() + ":" + std::to_string(int(deltaTimeS * 1000 + 0.5)));
  }

 private:
  std::vector<std::string>& log_;
};

class CadencerTest : public ::testing::Test {
 protected:
  Scene scene;
  Cadencer cadencer{&scene};
  std::vector<std::string> log;
  std::vector<double> deltas;

  void SetUp() override {
    auto& a = scene.root().createChild<StepRecorder>("a", log);
    a.setVisible(false);
    a.createChild<StepRecorder>("b", log);
    cadencer.onProgress = [this](double delta, double) {
      deltas.push_back(delta);
      log.push_back("handler");
    };
  }
};

TEST_F(CadencerTest, StepLengthIsCappedAtMaxDeltaTime) {
  struct Reading {
    double nowS, expectedDeltaS;
  };
  const Reading readings[] = {
      {100.0, 0.0},                       // first reading: nothing elapsed yet
      {100.016, 0.016}, {100.066, 0.05},  // exactly the cap
      {103.0, 0.05},                      // a stall of seconds advances by the cap only
      {102.0, 0.0},                       // a clock going backwards gives no negative step
  };
  for (const Reading& r : readings) {
    const auto delta = cadencer.step(r.nowS);
    ASSERT_TRUE(delta.has_value());
    EXPECT_NEAR(*delta, r.expectedDeltaS, 1e-12) << "at " << r.nowS;
  }
  EXPECT_NEAR(cadencer.currentTimeS(), 0.116, 1e-12);
}

TEST_F(CadencerTest, EveryObjectStepsBeforeTheHandler) {
  cadencer.step(1.0);
  cadencer.step(1.02);
  const std::vector<std::string> expected = {"a:0", "b:0", "handler", "a:20", "b:20", "handler"};
  EXPECT_EQ(log, expected);
}

TEST_F(CadencerTest, DisabledCadencerStepsNothing) {
  cadencer.step(1.0);
  cadencer.enabled = false;
  EXPECT_FALSE(cadencer.step(1.01).has_value());
  cadencer.enabled = true;
  cadencer.step(1.03);
  ASSERT_EQ(deltas.size(), 2u);
  EXPECT_NEAR(deltas[1], 0.02, 1e-12) << "measured from the last reading, not the last step";
}

TEST(LensFlareFade, GrowsAndShrinksAtTenTimesSizePerSecond) {
  LensFlare flare;  // size 50, dynamic
  EXPECT_EQ(flare.currentSize(), 0);
  flare.setInView(true);
  flare.progress(0.05);
  EXPECT_FLOAT_EQ(flare.currentSize(), 25);
  flare.progress(0.05);
  EXPECT_FLOAT_EQ(flare.currentSize(), 50);
  flare.progress(0.05);
  EXPECT_FLOAT_EQ(flare.currentSize(), 50) << "never beyond size";
  flare.setInView(false);
  flare.progress(0.02);
  EXPECT_FLOAT_EQ(flare.currentSize(), 40);
  flare.progress(0.5);
  EXPECT_FLOAT_EQ(flare.currentSize(), 0);
  flare.dynamic = false;
  EXPECT_FLOAT_EQ(flare.currentSize(), 50) << "a static flare is always full size";
}

TEST(LensFlareFade, AHiddenFlareFadesOutEvenWhileItsPointIsInView) {
  SceneObject light;
  LensFlare& flare = light.createChild<LensFlare>("flare");
  flare.setInView(true);
  flare.progress(0.1);
  ASSERT_FLOAT_EQ(flare.currentSize(), 50);
  light.setVisible(false);
  flare.progress(0.05);
  EXPECT_FLOAT_EQ(flare.currentSize(), 25);
}

TEST(StarPointSize, FromMagnitude) {
  struct Case {
    float magnitude, sizePx;
  };
  const Case cases[] = {{0.0f, 4.5f}, {2.0f, 2.5f}, {2.9f, 1.6f},
                        {3.0f, 1.5f}, {8.0f, 1.5f}, {-1.5f, 6.0f}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(starPointSizePx(c.magnitude), c.sizePx) << c.magnitude;
}

// A closed dome lets the renderer skip clearing what it paints, so a dome that leaves a way
// out must not count as closed. The nearest face of the saver's sky, worked by hand: the
// southern cap's one stack is a fan from the ring at -15 degrees to the pole; in the plane
// through the pole and the middle of a 30-degree chord of that ring, the chord's middle lies
// at (cos² 15°, -sin 15°) and the pole at (0, -1), a line cos² 15° / 1.19159 = 0.78300 from
// the centre. The other stacks' quads lie farther out (0.958 for 0 to 15 degrees).
TEST(SkyDomeClosure, BandsCloseAboutTheCentreOnlyWithoutAGapOrACrack) {
  const SkyDomeBand north{15, 90, {}, {}, 12, 4}, upper{0, 15, {}, {}, 12, 1},
      lower{-15, 0, {}, {}, 12, 1}, south{-90, -15, {}, {}, 12, 1};
  struct Case {
    const char* label;
    std::vector<SkyDomeBand> bands;
    double innerRadius;  // 0: not closed
  };
  const Case cases[] = {
      {"the saver's sky", {upper, north, lower, south}, 0.78300},
      {"the same, listed in another order and upside down",
       {{-15, -90, {}, {}, 12, 1}, north, {15, 0, {}, {}, 12, 1}, lower},
       0.78300},
      {"no bands", {}, 0},
      {"a gap from 0 to 15 degrees", {north, lower, south}, 0},
      {"the gap filled by a band drawn with no stacks",
       {{0, 15, {}, {}, 12, 0}, north, lower, south},
       0},
      {"rings of eight slices beside rings of twelve",
       {{0, 15, {}, {}, 8, 1}, north, lower, south},
       0},
      {"two slices: a flat wall", {{-90, 90, {}, {}, 2, 8}}, 0},
      {"one stack from pole to pole: a line", {{-90, 90, {}, {}, 12, 1}}, 0},
      {"a band past the pole", {{0, 100, {}, {}, 12, 4}, lower, south}, 0},
  };
  for (const Case& c : cases) {
    SkyDome dome;
    dome.bands() = c.bands;
    EXPECT_NEAR(dome.closedInnerRadius(), c.innerRadius, 1e-5) << c.label;
  }
}

}  // namespace
}  // namespace orbelia::engine

namespace orbelia::engine {
namespace {

TEST(DrawOrder, OpaqueInDeclarationOrderThenBlendedFarthestFirstHiddenLeftOut) {
  SceneObject root;
  auto blended = [&root](const char* name, float z) -> Disk& {
    Disk& d = root.createChild<Disk>(name);
    d.material().blendingMode = BlendingMode::bmTransparency;
    d.setPosition({0, 0, z});
    return d;
  };
  root.createChild<SkyDome>("sky");
  blended("near ring", 1);
  root.createChild<Sphere>("planet");
  blended("far ring", -5);
  root.createChild<Sphere>("hidden").setVisible(false);
  blended("middle ring", -2).material().blendingMode = BlendingMode::bmAdditive;
  root.createChild<HudText>("text");

  std::vector<const SceneObject*> order;
  childrenInDrawOrder(root, {0, 0, 10}, order);
  std::string names;
  for (const SceneObject* o : order) names += o->name() + ", ";
  EXPECT_EQ(names, "sky, planet, text, far ring, middle ring, near ring, ");

  childrenInDrawOrder(root, {0, 0, -10}, order);
  EXPECT_EQ(order[3]->name(), "near ring") << "seen from the other side the order turns round";
}

TEST(DrawOrder, ALibraryMaterialDecidesWhetherAnObjectBlends) {
  MaterialLibrary library;
  library.add("Rings").blendingMode = BlendingMode::bmTransparency;
  SceneObject root;
  Disk& rings = root.createChild<Disk>("rings");
  rings.setLibMaterial(&library, "Rings");
  EXPECT_TRUE(drawsBlended(rings));
  rings.setLibMaterial(&library, "Missing");  // not in the library: its own material
  EXPECT_FALSE(drawsBlended(rings));
}

}  // namespace
}  // namespace orbelia::engine
