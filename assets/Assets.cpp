// Looks embedded assets up by name in the table generated at build time.
#include "assets/Assets.h"

#include <algorithm>

namespace orbelia::assets {

std::span<const std::uint8_t> findAsset(std::string_view name) {
  const auto files = embeddedFiles();
  const auto it = std::find_if(files.begin(), files.end(),
                               [name](const EmbeddedFile& f) { return f.name == name; });
  if (it == files.end()) return {};
  return {reinterpret_cast<const std::uint8_t*>(it->data), *it->size};
}

std::vector<std::string_view> assetNames() {
  std::vector<std::string_view> names;
  for (const EmbeddedFile& f : embeddedFiles()) names.push_back(f.name);
  return names;
}

}  // namespace orbelia::assets
