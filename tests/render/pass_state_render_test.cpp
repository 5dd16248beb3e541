// Each kind of pass drawn alone leaves GL as the renderer's base state has it: a state that
// one pass sets and does not put back (a clip plane, texture generation, polygon offset, the
// texture matrix, client arrays, ...) would leak into every object drawn after it.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Objects.h"
#include "engine/Scene.h"
#include "engine/gl/Gl.h"
#include "engine/gl/GlRenderer.h"
#include "engine/gl/offscreen/OsMesaTarget.h"

namespace orbelia::engine {
namespace {

constexpr int kWidthPx = 160;
constexpr int kHeightPx = 120;

// The state a pass may touch, each entry its name and its values.
using GlState = std::vector<std::pair<std::string, std::vector<double>>>;

// Takes a snapshot of the GL state as named entries in a fixed order, so two snapshots can be
// compared index by index. The queries need a current GL context and only read, so taking a
// snapshot does not alter what the next one sees.
GlState readGlState() {
  GlState state;
  // Each name is copied into its entry, which is why the temporary string built for the light
  // names need only last for the call.
  auto flag = [&](const char* name, GLenum cap) {
    state.push_back({name, {double(glIsEnabled(cap))}});
  };
  flag("depth test", GL_DEPTH_TEST);
  flag("cull face", GL_CULL_FACE);
  flag("lighting", GL_LIGHTING);
  // The GL_LIGHTi constants are consecutive, and fixed-function GL promises at least eight lights,
  // so i from 0 to 7 is valid everywhere.
  for (int i = 0; i < 8; ++i) {
    flag(("light " + std::to_string(i)).c_str(), GLenum(GL_LIGHT0 + i));
  }
  flag("blend", GL_BLEND);
  flag("alpha test", GL_ALPHA_TEST);
  flag("texture 2D", GL_TEXTURE_2D);
  flag("texture generation s", GL_TEXTURE_GEN_S);
  flag("texture generation t", GL_TEXTURE_GEN_T);
  flag("clip plane 0", GL_CLIP_PLANE0);
  flag("polygon offset", GL_POLYGON_OFFSET_FILL);
  flag("fog", GL_FOG);
  flag("line smooth", GL_LINE_SMOOTH);
  flag("point smooth", GL_POINT_SMOOTH);
  flag("colour material", GL_COLOR_MATERIAL);
  flag("scissor test", GL_SCISSOR_TEST);
  flag("point sprite", 0x8861);
  flag("vertex array", GL_VERTEX_ARRAY);
  flag("normal array", GL_NORMAL_ARRAY);
  flag("colour array", GL_COLOR_ARRAY);
  flag("texture coordinate array", GL_TEXTURE_COORD_ARRAY);
  auto integer = [&](const char* name, GLenum what) {
    // A rejected query writes nothing, so the entry would read 0 in both snapshots; the GL error
    // it raises is what the test's last check reports.
    GLint value = 0;
    glGetIntegerv(what, &value);
    state.push_back({name, {double(value)}});
  };
  integer("depth function", GL_DEPTH_FUNC);
  integer("depth write", GL_DEPTH_WRITEMASK);
  integer("blend source", GL_BLEND_SRC);
  integer("blend destination", GL_BLEND_DST);
  integer("cull face mode", GL_CULL_FACE_MODE);
  integer("matrix mode", GL_MATRIX_MODE);
  auto real = [&](const char* name, GLenum what, int count) {
    // Sixteen floats hold the largest value queried, a 4 × 4 matrix. GL writes as many as the
    // state has, and count, at most 16, says how many of them are kept.
    std::array<GLfloat, 16> values{};
    glGetFloatv(what, values.data());
    state.push_back({name, std::vector<double>(values.begin(), values.begin() + count)});
  };
  real("polygon offset factor", GL_POLYGON_OFFSET_FACTOR, 1);
  real("polygon offset units", GL_POLYGON_OFFSET_UNITS, 1);
  real("line width", GL_LINE_WIDTH, 1);
  real("point size", GL_POINT_SIZE, 1);
  // This is the top of the texture matrix stack of the active texture unit, whichever matrix mode
  // is current.
  real("texture matrix", GL_TEXTURE_MATRIX, 16);
  GLint envMode = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
  state.push_back({"texture environment mode", {double(envMode)}});
  return state;
}

// The names whose values differ, with both.
std::string differences(const GlState& base, const GlState& after) {
  // Entries are paired by index and compared exactly, with no tolerance, since untouched state
  // reads back the same. An empty result means no difference; blending left on would give "blend:
  // base 0, after 1; ".
  std::ostringstream out;
  for (std::size_t i = 0; i < base.size() && i < after.size(); ++i) {
    if (base[i].second == after[i].second) continue;
    out << base[i].first << ": base";
    for (const double v : base[i].second) out << ' ' << v;
    out << ", after";
    for (const double v : after[i].second) out << ' ' << v;
    out << "; ";
  }
  return out.str();
}

std::shared_ptr<Image> greyImage(int sizePx, std::uint8_t grey, std::uint8_t alpha) {
  auto image = std::make_shared<Image>();
  image->width = image->height = sizePx;
  image->format = PixelFormat::rgba32;
  // Four bytes a pixel: a size of 8 gives 256 bytes, and the loop below steps through them 64
  // times. The cast comes first so that the product is computed in std::size_t.
  image->pixels.resize(std::size_t(sizePx) * sizePx * 4);
  for (std::size_t i = 0; i < image->pixels.size(); i += 4) {
    image->pixels[i] = image->pixels[i + 1] = image->pixels[i + 2] = grey;
    image->pixels[i + 3] = alpha;
  }
  return image;
}

// A scene of a camera, a Sun and one kind of object.
struct PassCase {
  // Serves as the failure label and, stripped to letters and digits, as the test's name, so it
  // must stay unique after stripping.
  const char* pass;
  Vec3f eye;
  // Runs after the base frame has been drawn and read, so what it adds is the only change to the
  // scene between the two snapshots.
  std::function<void(Scene&, MaterialLibrary&)> build;
};

// GoogleTest finds this by argument-dependent lookup and prints the pass name for a parameter
// instead of its raw bytes.
void PrintTo(const PassCase& c, std::ostream* out) { *out << c.pass; }

void sphereWithNightLights(Scene& scene, MaterialLibrary& library) {
  Material& lights = library.add("lights");
  lights.texture.image = greyImage(8, 255, 255);
  auto& earth = scene.root().createChild<Sphere>("earth");
  earth.setRadius(1);
  earth.setSlices(24);
  earth.setStacks(12);
  // The material is kept by address, so the library has to outlive the drawing; the test declares
  // it before the scene.
  earth.material().nightLights = &lights;
}

void ringedPlanet(Scene& scene, MaterialLibrary&, float ringTiltDeg) {
  auto& planet = scene.root().createChild<Sphere>("planet");
  planet.setRadius(1);
  planet.setSlices(24);
  planet.setStacks(12);
  auto& ring = planet.createChild<Disk>("ring");
  ring.setInnerRadius(1.3f);
  ring.setOuterRadius(2.3f);
  ring.setSlices(48);
  ring.material().texture.image = greyImage(16, 200, 160);
  ring.material().texture.mode = TextureMode::tmModulate;
  ring.material().blendingMode = BlendingMode::bmTransparency;
  ring.material().faceCulling = FaceCulling::fcNoCull;
  ring.shadowsWithParent = true;
  // The ring's normal (its local z) tipped from the eye's +z towards +y.
  const float s = std::sin(ringTiltDeg * 3.14159265f / 180),
              c = std::cos(ringTiltDeg * 3.14159265f / 180);
  // Direction and up stay perpendicular at any tilt: s·c − c·s = 0. At 90 degrees the normal is
  // +y, and an eye at (0, 0.02, 12) is about 0.1 degrees off the ring's plane; at 80 degrees an
  // eye at (0, 2, 5) sees the ring from some 32 degrees above it.
  ring.setDirection({0, s, c});
  ring.setUp({0, c, -s});
}

const PassCase kCases[] = {
    {"night lights", {0, 0.5f, 4}, sphereWithNightLights},
    {"ring shadows, wide ring",
     {0, 2, 5},
     [](Scene& s, MaterialLibrary& l) { ringedPlanet(s, l, 80); }},
    {"thin ring, seen edge-on",
     {0, 0.02f, 12},
     [](Scene& s, MaterialLibrary& l) { ringedPlanet(s, l, 90); }},
    {"star with limb darkening and glow",
     {0, 0, 6},
     [](Scene& scene, MaterialLibrary&) {
       auto& star = scene.root().createChild<Sphere>("star");
       star.setRadius(1);
       star.material().texture.image = greyImage(8, 255, 255);
       star.star.limbDarkening = true;
       star.star.glowColor = {1, 0.9f, 0.6f, 0.8f};
       star.star.glowRadii = 1.5f;
       star.star.glowMinPx = 4;
       star.star.glowMaxPx = 40;
     }},
    {"atmosphere",
     {0, 0, 4},
     [](Scene& scene, MaterialLibrary&) {
       auto& body = scene.root().createChild<Sphere>("body");
       body.setRadius(1);
       body.atmosphere = {{0.5f, 0.6f, 1, 0.8f}, 0.05f};
     }},
    {"antialiased lines",
     {0, 0, 4},
     [](Scene& scene, MaterialLibrary&) {
       auto& lines = scene.root().createChild<Lines>("lines");
       lines.addNode({-1, 0, 0});
       lines.addNode({1, 0.5f, 0});
       lines.setAntiAliased(true);
       lines.setLineWidth(1.5f);
     }},
    {"sky dome with stars",
     {0, 0, 4},
     [](Scene& scene, MaterialLibrary&) {
       auto& dome = scene.root().createChild<SkyDome>("dome");
       dome.bands().push_back({});
       // Spreads the stars without random numbers: the first value runs from 0 to 351 in steps of
       // 9, the second cycles from 0 to 30, the third from 0 to 5. For i = 8 they are 72, 5 and 2.
       for (int i = 0; i < 40; ++i) dome.addStar({float(i * 9), float(i % 7) * 5, float(i % 6)});
     }},
};

class PassState : public ::testing::TestWithParam<PassCase> {};

TEST_P(PassState, LeavesTheBaseStateAsItFoundIt) {
  // Declared first and so destroyed last: the viewer and its renderer go while the target still
  // exists.
  OsMesaTarget target{kWidthPx, kHeightPx};
  ASSERT_TRUE(target.valid()) << "no OSMesa context";
  MaterialLibrary library;
  Scene scene;
  Viewer viewer{scene, createGlRenderer()};
  Camera& camera = scene.createCamera("camera");
  auto& aim = scene.root().createChild<DummyCube>("aim");
  auto& sun = scene.root().createChild<LightSource>("sun");
  sun.setPosition({60, 20, 30});
  viewer.camera = &camera;
  camera.setTargetObject(&aim);
  camera.setPosition(GetParam().eye);
  // Nothing but the camera and the Sun: the state the renderer leaves when no pass runs.
  viewer.render(kWidthPx, kHeightPx);
  // Read before the case is built, from the same viewer that draws the second frame, so the
  // comparison is with what the renderer itself leaves and not with GL's defaults.
  const GlState base = readGlState();
  GetParam().build(scene, library);
  viewer.render(kWidthPx, kHeightPx);
  const GlState after = readGlState();
  EXPECT_EQ(differences(base, after), "") << GetParam().pass << " left GL state behind";
  // GL keeps an error until it is asked for, so this covers both frames and the state queries as
  // well.
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << GetParam().pass;
}

INSTANTIATE_TEST_SUITE_P(Passes, PassState, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PassCase>& info) {
                           std::string name;
                           // GoogleTest allows no spaces or punctuation in a parameter's name:
                           // "ring shadows, wide ring" becomes "ringshadowswidering".
                           for (const char c : std::string(info.param.pass)) {
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           }
                           return name;
                         });

}  // namespace
}  // namespace orbelia::engine
