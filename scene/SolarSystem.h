// The declared solar system: the scene tree of bodies, rings, sky, light, camera and HUD,
// built from tables into an engine scene, with the named objects the form works with.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/BitmapFont.h"
#include "engine/Camera.h"
#include "engine/Material.h"
#include "engine/Objects.h"
#include "engine/Scene.h"

namespace orbelia::scene {

// The form's named objects, owned by the scene they were built into.
struct SolarSystem {
  engine::SkyDome* GLSkyDome1 = nullptr;
  engine::Lines* Constellations = nullptr;
  engine::LightSource* GLLightSource1 = nullptr;
  engine::LensFlare* GLLensFlare1 = nullptr;
  engine::DummyCube* GLDummyCube1 = nullptr;
  engine::DummyCube* GLCameraTarget = nullptr;
  // clang-format off
  // The Sun, then each planet with its moons.
  engine::Sphere *GLSun = nullptr;
  engine::Sphere *GLMercury = nullptr, *GLVenus = nullptr;
  engine::Sphere *GLEarth = nullptr, *GLMoon = nullptr;
  engine::Sphere *GLMars = nullptr, *GLPhobos = nullptr, *GLDeimos = nullptr;
  engine::Sphere *GLJupiter = nullptr, *GLIo = nullptr, *GLEuropa = nullptr,
                 *GLGanimede = nullptr, *GLCallisto = nullptr;
  engine::Sphere *GLSaturn = nullptr, *GLMimas = nullptr, *GLEnceladus = nullptr,
                 *GLTethys = nullptr, *GLDione = nullptr, *GLRhea = nullptr, *GLTitan = nullptr,
                 *GLHyperion = nullptr, *GLIapetus = nullptr;
  engine::Sphere *GLUran = nullptr, *GLMiranda = nullptr, *GLAriel = nullptr,
                 *GLUmbriel = nullptr, *GLTitania = nullptr, *GLOberon = nullptr;
  engine::Sphere *GLNeptun = nullptr, *GLNaiad = nullptr, *GLThalassa = nullptr,
                 *GLDespina = nullptr, *GLGalatea = nullptr, *GLLarissa = nullptr,
                 *GLProteus = nullptr, *GLTriton = nullptr, *GLNereid = nullptr;
  engine::Sphere *GLPluton = nullptr, *GLCharon = nullptr;
  engine::Disk *GLSaturnianRings = nullptr, *GLUranianRings = nullptr;
  engine::Disk *GLNeptunianRing1 = nullptr, *GLNeptunianRing2 = nullptr;
  // clang-format on
  engine::HudSprite* GLHUDSprite1 = nullptr;
  engine::HudText *GLHUDText1 = nullptr, *GLHUDText2 = nullptr;
  // The frame-rate overlay that XScreenSaver users know; empty until the form measures a rate.
  engine::HudText* FrameRateText = nullptr;
  // The local time, a third line of the HUD; hidden unless the user asks for it.
  engine::HudText* ClockText = nullptr;
  engine::Camera* GLCamera1 = nullptr;
};

using SphereField = engine::Sphere* SolarSystem::*;

// Builds the whole declared scene into `scene` (whose tree must be empty) and its materials
// into `library`; the HUD texts draw with `font`. Textures come from the embedded images; a
// missing image leaves its material untextured.
SolarSystem buildSolarSystem(engine::Scene& scene, engine::MaterialLibrary& library,
                             const engine::BitmapFont* font);

// The HUD's bold monospaced font, from the embedded glyph atlas baked for the scale (in percent
// of the 96-DPI design, 11-pixel font; a scale with no atlas of its own gets the design's). A
// font with an empty atlas draws nothing when the image is missing.
std::unique_ptr<engine::BitmapFont> createHudFont(int scalePercent = 100);

// The baked HUD scale for a monitor of `dpi` pixels per inch: the nearest to dpi / 96, from
// 100 to 300 % (96 gives 100, 144 gives 150, 192 gives 200).
int hudScalePercentForDpi(std::uint32_t dpi);

// Places the HUD panel and texts for a scale in percent of their 96-DPI design, the texts
// drawn with `font` (which should be the one baked for that scale). With the clock line the
// panel reaches down behind it too.
void layoutHud(const SolarSystem& s, int scalePercent, const engine::BitmapFont* font,
               bool withClock = false);

}  // namespace orbelia::scene
