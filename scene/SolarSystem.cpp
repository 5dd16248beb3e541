// The scene's tables and the short loops that turn them into objects.
#include "scene/SolarSystem.h"

#include <cmath>
#include <cstdint>
#include <memory>

#include "assets/Assets.h"
#include "assets/HudFontMetrics.h"
#include "engine/Image.h"

namespace orbelia::scene {
namespace {

using engine::Color;
using engine::Vec3f;

// A body: a sphere on its parent's +Z axis (no parent: the root pivot GLDummyCube1).
struct BodyRow {
  const char* name;
  SphereField field;
  SphereField parent;
  float distanceUnits;
  float radiusUnits;
  int slices;
  int stacks;
  const char* material;  // library name, or none: the default grey material
};

// clang-format off
constexpr BodyRow kBodies[] = {
    {"GLSun", &SolarSystem::GLSun, nullptr, 0, 10.9f, 64, 64, "Sun"},
    {"GLMercury", &SolarSystem::GLMercury, nullptr, 950, 0.038f, 32, 32, "Mercury"},
    {"GLVenus", &SolarSystem::GLVenus, nullptr, 1800, 0.095f, 64, 64, "Venus"},
    {"GLEarth", &SolarSystem::GLEarth, nullptr, 2500, 0.1f, 64, 64, "Earth"},
    {"GLMoon", &SolarSystem::GLMoon, &SolarSystem::GLEarth, 6, 0.027f, 64, 64, "Moon"},
    {"GLMars", &SolarSystem::GLMars, nullptr, 3810, 0.053f, 64, 64, "Mars"},
    {"GLPhobos", &SolarSystem::GLPhobos, &SolarSystem::GLMars, 0.1563f, 0.00023f, 64, 64, nullptr},
    {"GLDeimos", &SolarSystem::GLDeimos, &SolarSystem::GLMars, 0.39f, 0.000125f, 64, 64, nullptr},
    {"GLJupiter", &SolarSystem::GLJupiter, nullptr, 13007, 1.119f, 64, 64, "Jupiter"},
    {"GLIo", &SolarSystem::GLIo, &SolarSystem::GLJupiter, 7.0267f, 0.03036f, 64, 64, nullptr},
    {"GLEuropa", &SolarSystem::GLEuropa, &SolarSystem::GLJupiter, 11.182f, 0.026f, 64, 64, nullptr},
    {"GLGanimede", &SolarSystem::GLGanimede, &SolarSystem::GLJupiter, 17.84f, 0.04385f, 64, 64,
     nullptr},
    {"GLCallisto", &SolarSystem::GLCallisto, &SolarSystem::GLJupiter, 31.378f, 0.04f, 64, 64,
     nullptr},
    {"GLSaturn", &SolarSystem::GLSaturn, nullptr, 24845, 0.941f, 64, 64, "Saturn"},
    {"GLMimas", &SolarSystem::GLMimas, &SolarSystem::GLSaturn, 3.092f, 0.0033f, 64, 64, nullptr},
    {"GLEnceladus", &SolarSystem::GLEnceladus, &SolarSystem::GLSaturn, 3.967f, 0.00416f, 64, 64,
     nullptr},
    {"GLTethys", &SolarSystem::GLTethys, &SolarSystem::GLSaturn, 4.911f, 0.0088f, 64, 64, nullptr},
    {"GLDione", &SolarSystem::GLDione, &SolarSystem::GLSaturn, 6.29f, 0.0093f, 64, 64, nullptr},
    {"GLRhea", &SolarSystem::GLRhea, &SolarSystem::GLSaturn, 8.784f, 0.0127f, 64, 64, nullptr},
    {"GLTitan", &SolarSystem::GLTitan, &SolarSystem::GLSaturn, 20.3638f, 0.0429f, 64, 64, nullptr},
    {"GLHyperion", &SolarSystem::GLHyperion, &SolarSystem::GLSaturn, 24.685f, 0.00243f, 64, 64,
     nullptr},
    {"GLIapetus", &SolarSystem::GLIapetus, &SolarSystem::GLSaturn, 59.355f, 0.012f, 64, 64,
     nullptr},
    {"GLUran", &SolarSystem::GLUran, nullptr, 47977, 0.411f, 64, 64, "Uranus"},
    {"GLMiranda", &SolarSystem::GLMiranda, &SolarSystem::GLUran, 2.1565f, 0.0039f, 64, 64, nullptr},
    {"GLAriel", &SolarSystem::GLAriel, &SolarSystem::GLUran, 3.184f, 0.0096f, 64, 64, nullptr},
    {"GLUmbriel", &SolarSystem::GLUmbriel, &SolarSystem::GLUran, 4.438f, 0.0097f, 64, 64, nullptr},
    {"GLTitania", &SolarSystem::GLTitania, &SolarSystem::GLUran, 7.265f, 0.0131f, 64, 64, nullptr},
    {"GLOberon", &SolarSystem::GLOberon, &SolarSystem::GLUran, 9.725f, 0.013f, 64, 64, nullptr},
    {"GLNeptun", &SolarSystem::GLNeptun, nullptr, 75000, 0.381f, 64, 64, "Neptune"},
    {"GLNaiad", &SolarSystem::GLNaiad, &SolarSystem::GLNeptun, 0.8037f, 0.00058f, 64, 64, nullptr},
    {"GLThalassa", &SolarSystem::GLThalassa, &SolarSystem::GLNeptun, 0.8346f, 0.00072f, 64, 64,
     nullptr},
    {"GLDespina", &SolarSystem::GLDespina, &SolarSystem::GLNeptun, 0.8754f, 0.0013f, 64, 64,
     nullptr},
    {"GLGalatea", &SolarSystem::GLGalatea, &SolarSystem::GLNeptun, 1.033f, 0.0016f, 64, 64,
     nullptr},
    {"GLLarissa", &SolarSystem::GLLarissa, &SolarSystem::GLNeptun, 1.2258f, 0.0016f, 64, 64,
     nullptr},
    {"GLProteus", &SolarSystem::GLProteus, &SolarSystem::GLNeptun, 1.9608f, 0.0035f, 64, 64,
     nullptr},
    {"GLTriton", &SolarSystem::GLTriton, &SolarSystem::GLNeptun, 5.913f, 0.0226f, 64, 64, nullptr},
    {"GLNereid", &SolarSystem::GLNereid, &SolarSystem::GLNeptun, 91.89f, 0.0028f, 64, 64, nullptr},
    {"GLPluton", &SolarSystem::GLPluton, nullptr, 99000, 0.39f, 64, 64, "Pluto"},
    {"GLCharon", &SolarSystem::GLCharon, &SolarSystem::GLPluton, 3.267f, 0.0988f, 64, 64, nullptr},
};
// clang-format on

// Poles tilted about the parent's X axis towards −Z: the sine and cosine of the pitch.
struct TiltRow {
  SphereField body;
  float pitchDeg;
  Vec3f direction;
  Vec3f up;
};

// clang-format off
constexpr TiltRow kTilts[] = {
    {&SolarSystem::GLSaturn, 26.73f, {0, 0.44978675f, 0.89313596f}, {0, 0.89313596f, -0.44978675f}},
    {&SolarSystem::GLUran, 3.0f, {0, 0.052335966f, 0.9986295f}, {0, 0.9986295f, -0.052335966f}},
};
// clang-format on

using DiskField = engine::Disk* SolarSystem::*;

// Rings lie in their planet's equatorial plane (Direction +Y) and are declared before its moons.
struct RingRow {
  const char* name;
  DiskField field;
  SphereField parent;
  float innerRadiusUnits;
  float outerRadiusUnits;
  Vec3f up;
  const char* material;  // library name, or none: the ring's own half-opaque white
  bool shadows;          // ring and planet shade each other (Neptune's threads would not show it)
};

// clang-format off
constexpr RingRow kRings[] = {
    {"GLSaturnianRings", &SolarSystem::GLSaturnianRings, &SolarSystem::GLSaturn, 1.1574f, 2.135f,
     {0, 0, 1}, "SaturnRings", true},
    {"GLUranianRings", &SolarSystem::GLUranianRings, &SolarSystem::GLUran, 0.697f, 0.8525f,
     {0, 0, -1}, "UranianRings", true},
    {"GLNeptunianRing1", &SolarSystem::GLNeptunianRing1, &SolarSystem::GLNeptun, 0.887f, 0.9f,
     {0, 0, -1}, nullptr, false},
    {"GLNeptunianRing2", &SolarSystem::GLNeptunianRing2, &SolarSystem::GLNeptun, 1.05f, 1.06f,
     {0, 0, -1}, nullptr, false},
};
// clang-format on

// Atmospheres seen as a glow at the limb: colour, strength at the limb, and the height of the
// glowing shell in body radii (drawn thicker than the real air, a percent or two of the radius,
// so that it shows at the tour's distances).
struct AtmosphereRow {
  SphereField body;
  Color color;  // alpha: strength at the limb
  float heightRadii;
};

// clang-format off
constexpr AtmosphereRow kAtmospheres[] = {
    {&SolarSystem::GLEarth, {0.42f, 0.66f, 1.0f, 0.85f}, 0.045f},   // blue
    {&SolarSystem::GLVenus, {1.0f, 0.93f, 0.68f, 0.7f}, 0.055f},    // pale yellow
    {&SolarSystem::GLMars, {0.95f, 0.62f, 0.52f, 0.55f}, 0.04f},    // faint salmon
};
// clang-format on

// The Sun: darker towards its limb, its centre at the map's full brightness, and a warm glow
// that fades out at 2.5 disc radii, at least 14 and at most 60 pixels beyond the limb.
void sunLook(engine::Sphere& sun) {
  sun.star.limbDarkening = true;
  sun.star.glowColor = {1.0f, 0.78f, 0.42f, 0.45f};
  sun.star.glowRadii = 2.5f;
  sun.star.glowMinPx = 14;
  sun.star.glowMaxPx = 60;
}

void brightBothFaces(engine::Material& material, const Color& color) {
  for (engine::FaceProperties* face : {&material.front, &material.back}) {
    face->ambient = face->diffuse = face->emission = face->specular = color;
  }
}

void saturnRingsSettings(engine::Material& material) {
  material.front.diffuse = {0.8f, 0.8f, 0.8f, 0.5f};
  material.blendingMode = engine::BlendingMode::bmTransparency;
  material.texture.minFilter = engine::MinFilter::miLinear;
  material.texture.filteringQuality = engine::FilteringQuality::tfAnisotropic;
  material.faceCulling = engine::FaceCulling::fcNoCull;
}

void uranianRingsSettings(engine::Material& material) {
  brightBothFaces(material, {1, 1, 1, 1});
  material.blendingMode = engine::BlendingMode::bmTransparency;
  material.texture.imageAlpha = engine::ImageAlpha::tiaLuminance;
  material.texture.minFilter = engine::MinFilter::miLinear;
  material.faceCulling = engine::FaceCulling::fcNoCull;
}

void earthSettings(engine::Material& material) {
  material.texture.imageGamma = 2;
  material.texture.filteringQuality = engine::FilteringQuality::tfAnisotropic;
}

// The cities at night, added over the Earth's unlit side (the Earth's material names it).
// One mipmap level at a time: on a software GL blending two costs the pass a tenth of its time,
// and the lights lose nothing by it.
void earthNightSettings(engine::Material& material) {
  material.blendingMode = engine::BlendingMode::bmAdditive;
  material.texture.minFilter = engine::MinFilter::miLinearMipmapNearest;
  material.texture.filteringQuality = engine::FilteringQuality::tfAnisotropic;
}

// A thin white ring at half opacity, equally bright on both faces.
void neptuneRingSettings(engine::Material& material) {
  brightBothFaces(material, {1, 1, 1, 0.5f});
  material.back.shininess = 128;
  material.front.shininess = 0;
  material.blendingMode = engine::BlendingMode::bmTransparency;
  material.faceCulling = engine::FaceCulling::fcNoCull;
}

struct MaterialRow {
  const char* name;  // library name and image name
  engine::TextureMode mode;
  void (*settings)(engine::Material&);
};

// clang-format off
constexpr MaterialRow kMaterials[] = {
    {"Sun", engine::TextureMode::tmDecal, nullptr},
    {"Mercury", engine::TextureMode::tmModulate, nullptr},
    {"Venus", engine::TextureMode::tmModulate, nullptr},
    {"Earth", engine::TextureMode::tmModulate, earthSettings},
    {"EarthNight", engine::TextureMode::tmModulate, earthNightSettings},
    {"Moon", engine::TextureMode::tmModulate, nullptr},
    {"Mars", engine::TextureMode::tmModulate, nullptr},
    {"Jupiter", engine::TextureMode::tmModulate, nullptr},
    {"Saturn", engine::TextureMode::tmModulate, nullptr},
    {"SaturnRings", engine::TextureMode::tmReplace, saturnRingsSettings},
    {"Uranus", engine::TextureMode::tmModulate, nullptr},
    {"UranianRings", engine::TextureMode::tmModulate, uranianRingsSettings},
    {"Neptune", engine::TextureMode::tmModulate, nullptr},
    {"Pluto", engine::TextureMode::tmModulate, nullptr},
};
// clang-format on

// Black at both poles, brightening to dark blue towards the world XZ plane.
// clang-format off
const engine::SkyDomeBand kSkyBands[] = {
    {0, 15, {0, 0, 0.502f, 1}, {0, 0, 0.275f, 1}, 12, 1},
    {15, 90, {0, 0, 70.0f / 255.0f, 1}, {0, 0, 0, 1}, 12, 4},
    {-15, 0, {0, 0, 0.275f, 1}, {0, 0, 0.502f, 1}, 12, 1},
    {-90, -15, {0, 0, 0, 1}, {0, 0, 0.275f, 1}, 12, 1},
};
// clang-format on

std::shared_ptr<const engine::Image> loadImage(const char* name) {
  auto image = engine::decodeBmp(assets::findAsset(name));
  if (!image) return nullptr;
  return std::make_shared<const engine::Image>(std::move(*image));
}

void buildMaterials(engine::MaterialLibrary& library) {
  for (const MaterialRow& row : kMaterials) {
    engine::Material& material = library.add(row.name);
    material.texture.image = loadImage(row.name);
    material.texture.mode = row.mode;
    if (row.settings) row.settings(material);
  }
  library.find("Earth")->nightLights = library.find("EarthNight");
}

void buildBodies(SolarSystem& s, engine::MaterialLibrary& library) {
  for (const BodyRow& row : kBodies) {
    engine::SceneObject& parent =
        row.parent ? static_cast<engine::SceneObject&>(*(s.*row.parent)) : *s.GLDummyCube1;
    auto& body = parent.createChild<engine::Sphere>(row.name);
    body.setPosition({0, 0, row.distanceUnits});
    body.setRadius(row.radiusUnits);
    body.setSlices(row.slices);
    body.setStacks(row.stacks);
    if (row.material) body.setLibMaterial(&library, row.material);
    s.*row.field = &body;
    for (const AtmosphereRow& air : kAtmospheres) {
      if (air.body == row.field) body.atmosphere = {air.color, air.heightRadii};
    }

    for (const TiltRow& tilt : kTilts) {
      if (tilt.body != row.field) continue;
      body.setDirection(tilt.direction);
      body.setUp(tilt.up);
      body.declarePitchAngle(tilt.pitchDeg);
    }
    for (const RingRow& ring : kRings) {
      if (ring.parent != row.field) continue;
      auto& disk = body.createChild<engine::Disk>(ring.name);
      disk.setDirection({0, 1, 0});
      disk.setUp(ring.up);
      disk.setInnerRadius(ring.innerRadiusUnits);
      disk.setOuterRadius(ring.outerRadiusUnits);
      disk.setSlices(64);
      disk.setLoops(2);
      disk.setStartAngle(0);
      disk.setSweepAngle(360);
      if (ring.material) {
        disk.setLibMaterial(&library, ring.material);
      } else {
        neptuneRingSettings(disk.material());
      }
      disk.shadowsWithParent = ring.shadows;
      s.*ring.field = &disk;
    }
    if (row.field == &SolarSystem::GLSun) {
      sunLook(body);
      s.GLCameraTarget = &body.createChild<engine::DummyCube>("GLCameraTarget");
    }
  }
}

void buildSkyAndLight(SolarSystem& s, engine::SceneObject& root) {
  auto& sky = root.createChild<engine::SkyDome>("GLSkyDome1");
  sky.setDirection({0, 1, 0});
  sky.setUp({0, 0, -1});
  sky.bands().assign(std::begin(kSkyBands), std::end(kSkyBands));
  s.GLSkyDome1 = &sky;

  auto& figures = sky.createChild<engine::Lines>("Constellations");
  figures.setDirection({1, 0, 0});
  figures.setUp({0, 0, 1});
  figures.setScale({100000, 100000, 100000});
  figures.setLineWidth(0.5f);
  figures.setAntiAliased(true);
  figures.setLineColor({1, 1, 1, 1});
  figures.setSplineMode(engine::LineSplineMode::lsmSegments);
  s.Constellations = &figures;

  auto& light = root.createChild<engine::LightSource>("GLLightSource1");
  light.ambient = {1, 1, 210.0f / 255.0f, 1};
  light.diffuse = {1, 1, 1, 1};
  light.specular = {1, 1, 210.0f / 255.0f, 1};
  light.constAttenuation = 1;
  light.linearAttenuation = 0;
  light.quadraticAttenuation = 0;
  light.spotCutOff = 180;
  light.shining = true;
  s.GLLightSource1 = &light;

  // The flare's settings are the engine's defaults for a lens flare (size 50, seed 1465,
  // four streaks, eight secondaries, all five elements and their gradients).
  s.GLLensFlare1 = &light.createChild<engine::LensFlare>("GLLensFlare1");
}

struct HudTextRow {
  const char* name;
  engine::HudText* SolarSystem::*field;
  Vec3f positionPx;  // top-left of the text, from the viewer's top-left, at 96 DPI
  const char* text;
};

// clang-format off
constexpr HudTextRow kHudTexts[] = {
    {"GLHUDText1", &SolarSystem::GLHUDText1, {10, 5, 0}, "Target:"},
    {"GLHUDText2", &SolarSystem::GLHUDText2, {10, 18, 0}, "Distance:"},
    // Placed by the form in the lower-left corner, which depends on the window's height.
    {"FrameRateText", &SolarSystem::FrameRateText, {10, 0, 0}, ""},
    {"ClockText", &SolarSystem::ClockText, {10, 31, 0}, ""},
};
// clang-format on

// The backdrop panel at 96 DPI: centre (105, 20), 200 x 32, so pixels 5..205 across, 4..36 down.
constexpr float kPanelLeftPx = 5, kPanelTopPx = 4, kPanelRightPx = 205, kPanelBottomPx = 36;
// One more line's pitch below that when the panel holds the clock too.
constexpr float kClockLinePx = 13;

// A designed length at a scale, on whole pixels so that edges and glyphs stay sharp.
float scaledPx(float designPx, int scalePercent) {
  return std::round(designPx * float(scalePercent) / 100.0f);
}

void buildHud(SolarSystem& s, engine::SceneObject& root, const engine::BitmapFont* font) {
  // A translucent panel behind both texts; drawn after them, being blended.
  auto& sprite = root.createChild<engine::HudSprite>("GLHUDSprite1");
  sprite.alphaChannel = 0.3f;
  engine::Material& panel = sprite.material();
  panel.blendingMode = engine::BlendingMode::bmTransparency;
  panel.texture.image = loadImage("HudBackdrop");
  panel.texture.imageAlpha = engine::ImageAlpha::tiaSuperBlackTransparent;
  panel.texture.mode = engine::TextureMode::tmDecal;
  s.GLHUDSprite1 = &sprite;

  for (const HudTextRow& row : kHudTexts) {
    auto& text = root.createChild<engine::HudText>(row.name);
    text.text = row.text;
    text.modulateColor = {1, 1, 1, 1};
    s.*row.field = &text;
  }
  layoutHud(s, 100, font);
}

}  // namespace

void layoutHud(const SolarSystem& s, int scalePercent, const engine::BitmapFont* font,
               bool withClock) {
  const float left = scaledPx(kPanelLeftPx, scalePercent);
  const float top = scaledPx(kPanelTopPx, scalePercent);
  const float right = scaledPx(kPanelRightPx, scalePercent);
  const float bottom = scaledPx(kPanelBottomPx + (withClock ? kClockLinePx : 0.0f), scalePercent);
  s.GLHUDSprite1->setPosition({(left + right) / 2, (top + bottom) / 2, 0});
  s.GLHUDSprite1->width = right - left;
  s.GLHUDSprite1->height = bottom - top;
  for (const HudTextRow& row : kHudTexts) {
    engine::HudText& text = *(s.*row.field);
    text.setPosition(
        {scaledPx(row.positionPx.x, scalePercent), scaledPx(row.positionPx.y, scalePercent), 0});
    text.font = font;
  }
}

int hudScalePercentForDpi(std::uint32_t dpi) {
  const double wanted = 100.0 * double(dpi) / 96.0;
  int best = assets::hudFontAtlases[0].scalePercent;
  for (const assets::HudFontAtlas& atlas : assets::hudFontAtlases) {
    // The nearest baked scale; halfway between two, the larger, so text never shrinks.
    if (std::abs(atlas.scalePercent - wanted) <= std::abs(best - wanted)) best = atlas.scalePercent;
  }
  return best;
}

std::unique_ptr<engine::BitmapFont> createHudFont(int scalePercent) {
  const assets::HudFontAtlas* chosen = &assets::hudFontAtlases[0];
  for (const assets::HudFontAtlas& atlas : assets::hudFontAtlases) {
    if (atlas.scalePercent == scalePercent) chosen = &atlas;
  }
  engine::FontMetrics metrics;
  metrics.cellWidthPx = chosen->cellWidth;
  metrics.cellHeightPx = chosen->cellHeight;
  metrics.columns = assets::columns;
  metrics.firstChar = assets::firstChar;
  metrics.charCount = assets::columns * assets::rows;
  auto atlas = loadImage(chosen->name);
  if (!atlas) atlas = std::make_shared<const engine::Image>();
  return std::make_unique<engine::BitmapFont>(std::move(atlas), metrics);
}

SolarSystem buildSolarSystem(engine::Scene& scene, engine::MaterialLibrary& library,
                             const engine::BitmapFont* font) {
  SolarSystem s;
  buildMaterials(library);
  engine::SceneObject& root = scene.root();
  buildSkyAndLight(s, root);
  s.GLDummyCube1 = &root.createChild<engine::DummyCube>("GLDummyCube1");
  buildBodies(s, library);
  buildHud(s, root, font);

  engine::Camera& camera = scene.createCamera("GLCamera1");
  camera.setFocalLength(50);
  camera.depthOfView = 300;
  camera.nearPlaneBias = 0.1f;
  camera.setUp({0, 1, 0});
  s.GLCamera1 = &camera;
  return s;
}

}  // namespace orbelia::scene
