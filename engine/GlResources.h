// RAII owners of GL display lists and texture names (movable, not copyable), and the
// render caches built from them. Renderer-internal.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "engine/Gl.h"
#include "engine/RenderCache.h"

namespace orbelia::engine {

class GlDisplayList {
 public:
  GlDisplayList() = default;
  static GlDisplayList create() {
    GlDisplayList list;
    list.name_ = glGenLists(1);
    return list;
  }
  ~GlDisplayList() {
    if (name_ != 0) glDeleteLists(name_, 1);
  }
  GlDisplayList(GlDisplayList&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
  GlDisplayList& operator=(GlDisplayList&& other) noexcept {
    std::swap(name_, other.name_);
    return *this;
  }
  GlDisplayList(const GlDisplayList&) = delete;
  GlDisplayList& operator=(const GlDisplayList&) = delete;

  GLuint name() const { return name_; }
  void call() const {
    if (name_ != 0) glCallList(name_);
  }

 private:
  GLuint name_ = 0;
};

class GlTexture {
 public:
  GlTexture() = default;
  static GlTexture create() {
    GlTexture texture;
    glGenTextures(1, &texture.name_);
    return texture;
  }
  ~GlTexture() {
    if (name_ != 0) glDeleteTextures(1, &name_);
  }
  GlTexture(GlTexture&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
  GlTexture& operator=(GlTexture&& other) noexcept {
    std::swap(name_, other.name_);
    return *this;
  }
  GlTexture(const GlTexture&) = delete;
  GlTexture& operator=(const GlTexture&) = delete;

  GLuint name() const { return name_; }

 private:
  GLuint name_ = 0;
};

// Geometry of one object, with the revision of the settings it was built from.
struct GeometryCache : RenderCache {
  GlDisplayList list;
  std::uint32_t revision = 0;
};

struct TextureCache : RenderCache {
  GlTexture texture;
};

// The slot's cache of type Cache; make() builds a fresh one when the slot holds none, or one
// that isCurrent() rejects.
template <typename Cache, typename Make, typename IsCurrent>
Cache& cachedRenderData(const RenderCacheSlot& slot, Make&& make, IsCurrent&& isCurrent) {
  auto* cache = dynamic_cast<Cache*>(slot.get());
  if (cache == nullptr || !isCurrent(*cache)) {
    std::unique_ptr<Cache> fresh = make();
    cache = fresh.get();
    slot.reset(std::move(fresh));
  }
  return *cache;
}

template <typename Cache, typename Make>
Cache& cachedRenderData(const RenderCacheSlot& slot, Make&& make) {
  return cachedRenderData<Cache>(slot, std::forward<Make>(make), [](const Cache&) { return true; });
}

}  // namespace orbelia::engine
