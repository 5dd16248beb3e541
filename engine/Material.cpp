// The material library and filter helpers.
#include "engine/Material.h"

namespace orbelia::engine {

bool usesMipmaps(MinFilter filter) {
  return filter != MinFilter::miNearest && filter != MinFilter::miLinear;
}

Material& MaterialLibrary::add(std::string name, Material material) {
  // Appending to a deque leaves existing elements in place, so a reference returned earlier, or a
  // nightLights pointer to an entry, survives later additions.
  entries_.push_back({std::move(name), std::move(material)});
  return entries_.back().material;
}

// Scans in insertion order, so a later duplicate is reachable only through the reference add
// returned.
Material* MaterialLibrary::find(const std::string& name) {
  for (Entry& e : entries_) {
    if (e.name == name) return &e.material;
  }
  return nullptr;
}

const Material* MaterialLibrary::find(const std::string& name) const {
  for (const Entry& e : entries_) {
    if (e.name == name) return &e.material;
  }
  return nullptr;
}

}  // namespace orbelia::engine
