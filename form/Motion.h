// The motion table: how every body spins and revolves, in degrees per simulated hour, and
// the follow turn that keeps the camera from turning with its target's spin.
#pragma once

#include <optional>

#include "scene/SolarSystem.h"

namespace orbelia::form {

struct MotionRow {
  scene::SphereField body;
  // SpinAboutUp sense: negative is counter-clockwise seen from the tip of the body's Up.
  std::optional<double> spinDegPerHour;
  scene::SphereField centre;  // none: the body does not revolve
  // RevolveAround sense: positive is counter-clockwise seen from the tip of the body's Up.
  double revolutionDegPerHour;
  // The camera target's turn while this body is toured.
  std::optional<double> followDegPerHour;
  bool revolveFirst = false;
};

using S = scene::SolarSystem;

// clang-format off
inline constexpr MotionRow kMotionTable[] = {
    {&S::GLSun, -0.556, nullptr, 0, std::nullopt},
    {&S::GLEarth, -15, &S::GLSun, +0.041, +15},
    // The Moon revolves before it spins, so that it keeps one face towards the Earth.
    {&S::GLMoon, +14.451, &S::GLEarth, -14.451, std::nullopt, true},
    // Venus' follow rate is its revolution rate: the camera drifts 0.129°/h while there.
    {&S::GLVenus, +0.062, &S::GLSun, +0.067, +0.067},
    {&S::GLMercury, -0.255, &S::GLSun, +0.17, std::nullopt},
    {&S::GLMars, -14.599, &S::GLSun, +0.022, +14.599},
    {&S::GLPhobos, -47.035, &S::GLMars, +32.436, std::nullopt},
    {&S::GLDeimos, -11.882, &S::GLMars, -2.717, std::nullopt},
    {&S::GLJupiter, -36.269, &S::GLSun, +0.00346, +36.269},
    {&S::GLIo, -8.4787, &S::GLJupiter, -27.7903, std::nullopt},
    {&S::GLEuropa, -4.2239, &S::GLJupiter, -32.0451, std::nullopt},
    {&S::GLGanimede, -2.0965, &S::GLJupiter, -34.1725, std::nullopt},
    {&S::GLCallisto, -0.8988, &S::GLJupiter, -35.3702, std::nullopt},
    {&S::GLSaturn, -33.784, &S::GLSun, +0.00139, +33.784},
    {&S::GLMimas, -15.916, &S::GLSaturn, -17.868, std::nullopt},
    {&S::GLEnceladus, -10.947, &S::GLSaturn, -22.837, std::nullopt},
    {&S::GLTethys, -7.9457, &S::GLSaturn, -25.8383, std::nullopt},
    {&S::GLDione, -5.4806, &S::GLSaturn, -28.3034, std::nullopt},
    {&S::GLRhea, -1.7153, &S::GLSaturn, -32.0687, std::nullopt},
    {&S::GLTitan, -0.9407, &S::GLSaturn, -32.8433, std::nullopt},
    {&S::GLHyperion, -0.705, &S::GLSaturn, -33.079, std::nullopt},
    {&S::GLIapetus, -0.189, &S::GLSaturn, -33.595, std::nullopt},
    {&S::GLUran, -20.881, &S::GLSun, +0.000488, +20.881},
    {&S::GLMiranda, -10.612, &S::GLUran, -10.269, std::nullopt},
    {&S::GLAriel, -5.9515, &S::GLUran, -14.9295, std::nullopt},
    {&S::GLUmbriel, -3.6195, &S::GLUran, -17.2615, std::nullopt},
    {&S::GLTitania, -1.723, &S::GLUran, -19.158, std::nullopt},
    {&S::GLOberon, -1.114, &S::GLUran, -19.767, std::nullopt},
    {&S::GLNeptun, -22.346, &S::GLSun, +0.0002504, +22.346},
    {&S::GLNaiad, -50.9577, &S::GLNeptun, +28.6117, std::nullopt},
    {&S::GLThalassa, -48.1564, &S::GLNeptun, +25.8104, std::nullopt},
    {&S::GLDespina, -44.82, &S::GLNeptun, +22.474, std::nullopt},
    {&S::GLGalatea, -34.9858, &S::GLNeptun, +12.6398, std::nullopt},
    {&S::GLLarissa, -27.044, &S::GLNeptun, +4.698, std::nullopt},
    {&S::GLProteus, -13.3652, &S::GLNeptun, -8.9808, std::nullopt},
    {&S::GLTriton, +2.552, &S::GLNeptun, -24.898, std::nullopt},
    {&S::GLNereid, -0.0417, &S::GLNeptun, -22.3043, std::nullopt},
    {&S::GLPluton, -2.347, &S::GLSun, +0.000166, +2.347},
    {&S::GLCharon, std::nullopt, &S::GLPluton, +0.0014, std::nullopt},
};
// clang-format on

// The tour's targets: the row index is what SelectTarget takes and the digit keys map onto.
struct TargetRow {
  scene::SphereField body;
  const char* name;
  float approachDistanceUnits;  // from the body's centre
};

// clang-format off
inline constexpr TargetRow kTargets[] = {
    {&S::GLSun, "Sun", 40},        {&S::GLMercury, "Mercury", 0.3f},
    {&S::GLVenus, "Venus", 0.55f}, {&S::GLEarth, "Earth", 0.25f},
    {&S::GLMoon, "Moon", 0.25f},   {&S::GLMars, "Mars", 0.35f},
    {&S::GLJupiter, "Jupiter", 5}, {&S::GLSaturn, "Saturn", 5},
    {&S::GLUran, "Uranus", 4},     {&S::GLNeptun, "Neptune", 3},
    {&S::GLPluton, "Pluto", 10},
};
// clang-format on

// The bodies whose visibility the tour controls, in the order it sets them. The Moon is
// drawn whenever the Earth is, as its child.
// clang-format off
inline constexpr scene::SphereField kMajorBodies[] = {
    &S::GLSun,     &S::GLMercury, &S::GLVenus, &S::GLEarth,  &S::GLMars,
    &S::GLJupiter, &S::GLSaturn,  &S::GLUran,  &S::GLNeptun, &S::GLPluton,
};
// clang-format on

// The preview's window is tiny: the camera stays twenty times farther away.
inline constexpr float kPreviewDistanceFactor = 20;

}  // namespace orbelia::form
