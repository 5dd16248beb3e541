// Texture preparation, independent of GL: conversion to RGBA, ImageAlpha, ImageGamma,
// resampling to power-of-two sides within the largest texture size, and mipmap levels.
#pragma once

#include <vector>

#include "engine/Image.h"
#include "engine/Material.h"

namespace orbelia::engine {

struct TexturePrepSettings {
  ImageAlpha imageAlpha = ImageAlpha::tiaDefault;
  float imageGamma = 1;
  bool mipmaps = false;
  int maxTextureSizePx = 1024;
};

// Level 0 is the base image; with mipmaps each further level halves the sides down to 1 × 1.
struct PreparedTexture {
  std::vector<RgbaImage> levels;
};

// 24-bit and palette images become opaque; 32-bit images keep their alpha.
RgbaImage toRgba(const Image& image);
// tiaLuminance: alpha = (R + G + B) / 3 in integers; tiaSuperBlackTransparent: alpha 0 where the
// pixel is exactly black, 255 elsewhere; tiaDefault leaves alpha.
void applyImageAlpha(RgbaImage& image, ImageAlpha mode);
// c → 255 × (c / 255)^(1 / gamma), to the nearest integer, on R, G and B; gamma 1 (or ≤ 0)
// changes nothing.
void applyImageGamma(RgbaImage& image, float gamma);
// Smallest power of two ≥ sidePx, capped at maxPx (itself a power of two).
int powerOfTwoSide(int sidePx, int maxPx);
// Resamples (bilinear) to power-of-two sides within maxPx; returns the image unchanged when it
// already fits.
RgbaImage resampleToPowerOfTwo(const RgbaImage& image, int maxPx);
// Halves each side (not below 1) by averaging 2 × 2 blocks.
RgbaImage halveImage(const RgbaImage& image);
// The steps above in their order.
PreparedTexture prepareTexture(const Image& image, const TexturePrepSettings& settings);

}  // namespace orbelia::engine
