// When the saver asks the window system for multisampled (antialiased) edges: only on a hardware
// renderer whose window system offers them; software rasterisers keep the plain surface.
#include <gtest/gtest.h>

#include "platform/GlMultisample.h"

namespace orbelia::platform {
namespace {

// Feeds a table of offers to multisampleSamples and compares the sample count it returns with an
// expected 4 or 0. An offer holds the window system, the renderer's name, a flag for a generic
// format and the extension string. These two constants hold what is enough for WGL and for GLX, so
// a row that uses one and still expects 0 is refused for some other reason: its renderer, its flag
// or the wrong window system.
constexpr const char* kWglFull =
    "WGL_ARB_extensions_string WGL_ARB_pixel_format WGL_ARB_multisample";
// No pixel format extension is needed here, while WGL must offer one besides multisampling.
constexpr const char* kGlxFull = "GLX_ARB_create_context GLX_ARB_multisample GLX_EXT_visual_info";

TEST(Multisampling, AskedForOnlyOnHardwareThatOffersIt) {
  struct Case {
    const char* label;
    MultisampleOffer offer;
    int expected;
  };
  // Extension names have to match as whole words: GLX_ARB_multisample_extra and
  // XGLX_ARB_multisample both contain the wanted name, so a plain substring search would answer 4.
  // Renderer and extension string may each be null, which gives 0.
  const Case cases[] = {
      {"an NVIDIA driver on Windows",
       {WindowSystem::wgl, "NVIDIA GeForce RTX 3060/PCIe/SSE2", false, kWglFull},
       4},
      {"an Intel driver on Linux",
       {WindowSystem::glx, "Mesa Intel(R) UHD Graphics 620", false, kGlxFull},
       4},
      {"Mesa's llvmpipe under X",
       {WindowSystem::glx, "llvmpipe (LLVM 15.0.6, 256 bits)", false, kGlxFull},
       0},
      {"llvmpipe under Wine",
       {WindowSystem::wgl, "llvmpipe (LLVM 15.0.6, 256 bits)", false, kWglFull},
       0},
      {"Windows' generic GDI driver", {WindowSystem::wgl, "GDI Generic", false, kWglFull}, 0},
      {"a generic format, whatever its name", {WindowSystem::wgl, "Unknown", true, kWglFull}, 0},
      {"the Basic Render Driver",
       {WindowSystem::wgl, "D3D12 (Microsoft Basic Render Driver)", false, kWglFull},
       0},
      {"softpipe", {WindowSystem::glx, "softpipe", false, kGlxFull}, 0},
      {"no multisample extension",
       {WindowSystem::wgl, "AMD Radeon RX 6600", false,
        "WGL_ARB_extensions_string WGL_ARB_pixel_format"},
       0},
      {"no pixel format extension to ask with",
       {WindowSystem::wgl, "AMD Radeon RX 6600", false, "WGL_ARB_multisample"},
       0},
      {"a longer name is not the extension",
       {WindowSystem::glx, "AMD Radeon RX 6600", false,
        "GLX_ARB_multisample_extra GLX_EXT_visual_info"},
       0},
      {"nor is a longer name that ends with it",
       {WindowSystem::glx, "AMD Radeon RX 6600", false, "XGLX_ARB_multisample GLX_EXT_visual_info"},
       0},
      {"WGL's names do not count under GLX",
       {WindowSystem::glx, "AMD Radeon RX 6600", false, kWglFull},
       0},
      {"no extension string", {WindowSystem::glx, "AMD Radeon RX 6600", false, nullptr}, 0},
      {"no context could be made", {WindowSystem::wgl, nullptr, false, kWglFull}, 0},
  };
  // EXPECT lets the remaining rows run after a mismatch, and the label tells which row failed.
  for (const Case& c : cases) EXPECT_EQ(multisampleSamples(c.offer), c.expected) << c.label;
}

}  // namespace
}  // namespace orbelia::platform
