// The dialog's three pictures, decoded from the images compiled into the program.
#pragma once

#include "dialog/Pixels.h"

namespace orbelia::dialog {

// The scroller's foreground (300 × 160): a ringed planet in a starry sky with lettering.
PixelBuffer aboutForeground();
// The scroller's background (300 × 160): the same lettering over a pastel rainbow.
PixelBuffer aboutBackground();
// The Configuration page's picture (120 × 160).
PixelBuffer configurationPicture();

// Resamples a picture to another size by area averaging (the dialog at another DPI).
PixelBuffer scalePicture(const PixelBuffer& picture, int width, int height);

}  // namespace orbelia::dialog
