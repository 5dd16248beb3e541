// The image files compiled into the program: BMP bytes by library name ("Sun", "HudFont", ...).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace orbelia::assets {

// The whole BMP file (headers included) of the named asset; empty when the name is unknown.
std::span<const std::uint8_t> findAsset(std::string_view name);

// Every embedded asset's name, in a fixed order.
std::vector<std::string_view> assetNames();

// One entry of the table that the build generates (cmake/EmbedFiles.cmake); use findAsset.
struct EmbeddedFile {
  std::string_view name;
  const unsigned char* data;
  const std::uint32_t* size;  // bytes; a pointer so the table needs no start-up code
};
std::span<const EmbeddedFile> embeddedFiles();

}  // namespace orbelia::assets
