// Frame time of the engine at 1024 × 768 through OSMesa for three views like the program's:
// the wide sky with the Sun and its flare, a textured planet filling the screen, and a planet
// with a blended textured ring. Scenes and images are made here, so only the engine is timed.
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

#include "bench/engine_frame_harness.h"
#include "engine/Objects.h"

namespace {

using namespace orbelia::engine;

constexpr int kWidthPx = 1024;
constexpr int kHeightPx = 768;
constexpr int kFrames = 60;

// The fixed seed gives the same pixels on every run. With alpha the fourth byte is noise as well,
// so the opacity varies from pixel to pixel.
std::shared_ptr<Image> noiseImage(int width, int height, bool alpha, unsigned seed) {
  auto image = std::make_shared<Image>();
  image->width = width;
  image->height = height;
  image->format = alpha ? PixelFormat::rgba32 : PixelFormat::rgb24;
  std::minstd_rand random(seed);
  image->pixels.resize(size_t(width) * height * (alpha ? 4 : 3));
  for (auto& byte : image->pixels) byte = std::uint8_t(random() & 0xff);
  return image;
}

// Sky bands, 9096 stars and 743 figure segments, as many as the program's sky carries.
void addSky(SceneObject& root) {
  auto& dome = root.createChild<SkyDome>("sky");
  dome.setDirection({0, 1, 0});
  dome.setUp({0, 0, -1});
  // The bands meet at -15, 0 and 15 and have matching colours there (70 / 255 is about 0.275), so
  // the gradient shows no seams. Change both sides of an edge together.
  dome.bands() = {{0, 15, {0, 0, 0.502f, 1}, {0, 0, 0.275f, 1}, 12, 1},
                  {15, 90, {0, 0, 70 / 255.0f, 1}, {0, 0, 0, 1}, 12, 4},
                  {-15, 0, {0, 0, 0.275f, 1}, {0, 0, 0.502f, 1}, 12, 1},
                  {-90, -15, {0, 0, 0, 1}, {0, 0, 0.275f, 1}, 12, 1}};
  // A fixed seed again, so the views share one sky and their times can be compared between runs.
  // Adding or reordering draws changes everything drawn after them.
  std::minstd_rand random(7);
  auto uniform = [&random](double lo, double hi) {
    return lo + (hi - lo) * double(random() - random.min()) / double(random.max() - random.min());
  };
  for (int i = 0; i < 9096; ++i) {
    const float magnitude = float(std::round(uniform(-1.5, 8.0) * 10) / 10);
    // The arcsine of a uniform height spreads the stars evenly over the sphere; uniform degrees
    // would crowd them at the poles. A height of 0.5 gives 30 degrees, so half of the northern
    // stars lie below that.
    dome.addStar({float(uniform(0, 360)), float(std::asin(uniform(-1, 1)) * 180 / 3.14159265),
                  magnitude, 0x00b2ccffu});
  }
  auto& figures = dome.createChild<Lines>("figures");
  figures.setDirection({1, 0, 0});
  figures.setUp({0, 0, 1});
  figures.setScale({100000, 100000, 100000});
  figures.setLineWidth(0.5f);
  figures.setAntiAliased(true);
  figures.setSplineMode(LineSplineMode::lsmSegments);
  // Two nodes make one segment, hence the doubled count.
  for (int i = 0; i < 743 * 2; ++i) {
    // A uniform height and angle give an even spread of points on the unit sphere, which the scale
    // of 100000 then enlarges.
    const double z = uniform(-1, 1), a = uniform(0, 6.2831853);
    const double r = std::sqrt(1 - z * z);
    figures.addNode({float(r * std::cos(a)), float(z), float(r * std::sin(a))});
  }
}

// camera and aim point to objects created in this scene, so they must not be used after the view
// is gone.
struct View {
  Scene scene;
  Camera* camera = nullptr;
  DummyCube* aim = nullptr;
};

std::unique_ptr<View> makeView() {
  auto view = std::make_unique<View>();
  addSky(view->scene.root());
  auto& light = view->scene.root().createChild<LightSource>("light");
  light.ambient = {1, 1, 210 / 255.0f, 1};
  light.createChild<LensFlare>("flare");
  view->camera = &view->scene.createCamera("camera");
  view->aim = &view->scene.root().createChild<DummyCube>("aim");
  // The camera looks at the aim cube, so a view is set up by moving the cube to its subject and
  // then placing the camera.
  view->camera->setTargetObject(view->aim);
  return view;
}

Sphere& addPlanet(SceneObject& parent, const char* name, float radius, std::shared_ptr<Image> map,
                  TextureMode mode) {
  auto& planet = parent.createChild<Sphere>(name);
  planet.setRadius(radius);
  planet.setSlices(64);
  planet.setStacks(64);
  planet.material().texture.image = std::move(map);
  planet.material().texture.mode = mode;
  return planet;
}

}  // namespace

int main() {
  std::printf("engine frame time through OSMesa at %d x %d\n", kWidthPx, kHeightPx);
  // Declared before the views so that it is destroyed after them: the target must outlive the GL
  // resources of each scene. Each view has its own block and is gone before the next is built.
  OsMesaTarget target(kWidthPx, kHeightPx);
  if (!target.valid()) {
    std::fprintf(stderr, "no OSMesa context\n");
    return 1;
  }
  {
    auto view = makeView();
    addPlanet(view->scene.root(), "sun", 10.9f, noiseImage(512, 256, false, 1),
              TextureMode::tmDecal);
    view->camera->setPosition({0, 20, 200});
    auto timing = bench::measureFrames(target, view->scene, *view->camera, kFrames, [&](int) {
      // Runs 61 times, counting the first frame, so the flare has about one simulated second to
      // grow. This happens outside the measured time.
      view->scene.progress(1.0 / 60);  // the flare grows to full size
      view->camera->setPosition({0, 20, 200});
    });
    bench::printFrameTiming("wide sky with the Sun and its flare", timing);
  }
  {
    auto view = makeView();
    auto& earth = addPlanet(view->scene.root(), "earth", 0.1f, noiseImage(1024, 512, false, 2),
                            TextureMode::tmModulate);
    earth.setPosition({0, 0, 2500});
    earth.material().texture.imageGamma = 2;
    earth.material().texture.filteringQuality = FilteringQuality::tfAnisotropic;
    view->aim->setPosition({0, 0, 2500});
    // About 0.156 from the centre of a sphere of radius 0.1, so the camera is close above the
    // surface while aiming at the centre.
    view->camera->setPosition({0.12f, 0, 2500.1f});
    auto timing = bench::measureFrames(target, view->scene, *view->camera, kFrames,
                                       [&](int i) { earth.spinAboutUp(-0.25f * float(i)); });
    bench::printFrameTiming("Earth filling the screen", timing);
  }
  {
    auto view = makeView();
    auto& saturn = addPlanet(view->scene.root(), "saturn", 0.941f, noiseImage(512, 256, false, 3),
                             TextureMode::tmModulate);
    saturn.setPosition({0, 0, 24845});
    // Direction and up must be perpendicular unit vectors: 0.4498² + 0.8931² = 1, and their
    // products cancel. They tilt the planet by about 26.7 degrees.
    saturn.setDirection({0, 0.44978675f, 0.89313596f});
    saturn.setUp({0, 0.89313596f, -0.44978675f});
    auto& rings = saturn.createChild<Disk>("rings");
    // Points the disk along the planet's own up axis. As a child of the planet it takes on the
    // tilt and the spin.
    rings.setDirection({0, 1, 0});
    rings.setUp({0, 0, 1});
    rings.setInnerRadius(1.1574f);
    rings.setOuterRadius(2.135f);
    rings.setSlices(64);
    Material& m = rings.material();
    m.blendingMode = BlendingMode::bmTransparency;
    // Both faces of the disk are drawn, so the rings stay visible from either side.
    m.faceCulling = FaceCulling::fcNoCull;
    m.texture.image = noiseImage(512, 512, true, 4);
    m.texture.mode = TextureMode::tmReplace;
    m.texture.minFilter = MinFilter::miLinear;
    view->aim->setPosition({0, 0, 24845});
    view->camera->setPosition({3, 1.5f, 24849});
    auto timing = bench::measureFrames(target, view->scene, *view->camera, kFrames,
                                       [&](int i) { saturn.spinAboutUp(-0.5f * float(i)); });
    bench::printFrameTiming("Saturn with its rings", timing);
  }
  return 0;
}
