// Decoding the source maps: JPEG through libjpeg, PNG through libpng, both into the
// generator's SourceMap (RGB on the 8-bit scale). Alpha is dropped: no map uses it.
#pragma once

#include <string>

#include "MapResample.h"

namespace orbelia::tools {

// Both throw std::runtime_error naming the file when it cannot be read or decoded.
SourceMap decodeJpeg(const std::string& path);
// 8- and 16-bit, grey or colour, palette or not; 16-bit samples keep their fraction.
SourceMap decodePng(const std::string& path);
// By the file name's extension (.png, else JPEG).
SourceMap decodeMapFile(const std::string& path);

}  // namespace orbelia::tools
