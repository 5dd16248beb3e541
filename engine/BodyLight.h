// What a body shows of light beyond its material: the glow of an atmosphere at its limb, and a
// star's darkened limb and the glow around its disc. Zero values (the defaults) mean none.
#pragma once

#include "engine/Math.h"

namespace orbelia::engine {

// A thin shell of haze that lights up at the limb, brightest where the limb is sunlit. It is
// added to what lies behind it, as scattered light is, so it never hides a star.
struct Atmosphere {
  Color color{0, 0, 0, 0};  // colour at the limb; alpha is the strength there (0: none)
  float heightRadii = 0;    // height of the glowing shell above the surface, in body radii

  bool present() const { return color.a > 0 && heightRadii > 0; }
};

// A body that shines by itself, as the Sun does.
struct StarLook {
  // The disc darkens towards its limb; its centre keeps the material's full brightness.
  bool limbDarkening = false;
  // A soft glow around the disc, added to the sky: its colour at the limb (alpha is the
  // strength there), fading out at glowRadii disc radii from the centre; never narrower than
  // glowMinPx pixels beyond the limb, so that a distant star still reads as a bright point, and
  // never wider than glowMaxPx, so that a near one neither washes out the view nor costs a pass
  // over most of the screen.
  Color glowColor{0, 0, 0, 0};
  float glowRadii = 0;
  float glowMinPx = 0;
  float glowMaxPx = 0;

  bool glows() const { return glowColor.a > 0 && glowRadii > 1 && glowMaxPx > 0; }
};

}  // namespace orbelia::engine
