// Decisions the renderer takes from what the GL implementation reports about itself.
#pragma once

namespace orbelia::engine {

// Anisotropic filtering is asked for only where a graphics processor offers it. Mesa's
// software rasterisers advertise it too, but sampling a nearly edge-on ring with it can take
// them seconds per frame: the saver would freeze.
bool useAnisotropicFiltering(const char* extensions, const char* renderer);

}  // namespace orbelia::engine
