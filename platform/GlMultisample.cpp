// The choice of a multisampled surface.
#include "platform/GlMultisample.h"

#include "platform/GlDescription.h"

namespace orbelia::platform {

// Rules out renderers first, then matches whole extension names, and answers either 0 or the one
// fixed sample count.
int multisampleSamples(const MultisampleOffer& offer) {
  // The null test is needed here because isSoftwareRenderer answers false for null, which would
  // pass as hardware.
  if (offer.renderer == nullptr || offer.genericFormat || isSoftwareRenderer(offer.renderer)) {
    return 0;
  }
  // On WGL the multisample attributes are requested through WGL_ARB_pixel_format's functions, so
  // both names must be present; a null list offers nothing.
  const bool offered = offer.windowSystem == WindowSystem::wgl
                           ? hasExtension(offer.extensions, "WGL_ARB_pixel_format") &&
                                 hasExtension(offer.extensions, "WGL_ARB_multisample")
                           : hasExtension(offer.extensions, "GLX_ARB_multisample");
  return offered ? kMultisampleSamples : 0;
}

}  // namespace orbelia::platform
