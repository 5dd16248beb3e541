// RAII owners of GL display lists and texture names (movable, not copyable), the registry
// that lets a renderer release all of them while their context is current, and the render
// caches built from them. Renderer-internal.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <utility>

#include "engine/RenderCache.h"
#include "engine/gl/Gl.h"

namespace orbelia::engine {

enum class GlNameKind { displayList, texture };

// The GL names one renderer has made in its context. A renderer deletes them all at once,
// while that context is still current, before the window that holds the context goes; names
// made before such a release are stale from then on, and their holders neither use nor delete
// them again (a later context may have given the same numbers to other objects).
class GlNameRegistry {
 public:
  void add(GlNameKind kind, GLuint name) { live_.insert({kind, name}); }
  void remove(GlNameKind kind, GLuint name) { live_.erase({kind, name}); }
  std::size_t size() const { return live_.size(); }
  std::uint32_t generation() const { return generation_; }

  // Deletes every live name when the context is current; otherwise only forgets them, as the
  // context takes its objects along when it goes.
  void releaseAll(bool contextCurrent) {
    if (contextCurrent) {
      for (const auto& [kind, name] : live_) deleteName(kind, name);
    }
    live_.clear();
    ++generation_;
  }

  static void deleteName(GlNameKind kind, GLuint name) {
    if (kind == GlNameKind::displayList) {
      glDeleteLists(name, 1);
    } else {
      glDeleteTextures(1, &name);
    }
  }

 private:
  std::set<std::pair<GlNameKind, GLuint>> live_;
  std::uint32_t generation_ = 0;
};

// One GL name, registered with the renderer that made it; deleted when destroyed unless a
// release has taken it already. Movable, not copyable.
class GlNameHandle {
 public:
  GlNameHandle() = default;
  GlNameHandle(std::shared_ptr<GlNameRegistry> registry, GlNameKind kind, GLuint name)
      : registry_(std::move(registry)), kind_(kind), name_(name) {
    if (registry_ && name_ != 0) {
      generation_ = registry_->generation();
      registry_->add(kind_, name_);
    }
  }
  ~GlNameHandle() { reset(); }
  GlNameHandle(GlNameHandle&& other) noexcept { take(other); }
  GlNameHandle& operator=(GlNameHandle&& other) noexcept {
    if (this != &other) {
      reset();
      take(other);
    }
    return *this;
  }
  GlNameHandle(const GlNameHandle&) = delete;
  GlNameHandle& operator=(const GlNameHandle&) = delete;

  // False once released with its context, or when none was made.
  bool valid() const { return name_ != 0 && registry_ && registry_->generation() == generation_; }
  GLuint name() const { return valid() ? name_ : 0; }

 private:
  void reset() {
    if (valid()) {
      GlNameRegistry::deleteName(kind_, name_);
      registry_->remove(kind_, name_);
    }
    registry_.reset();
    name_ = 0;
  }
  void take(GlNameHandle& other) {
    registry_ = std::move(other.registry_);
    kind_ = other.kind_;
    name_ = std::exchange(other.name_, 0);
    generation_ = other.generation_;
  }

  std::shared_ptr<GlNameRegistry> registry_;
  GlNameKind kind_ = GlNameKind::displayList;
  GLuint name_ = 0;
  std::uint32_t generation_ = 0;
};

class GlDisplayList : public GlNameHandle {
 public:
  using GlNameHandle::GlNameHandle;
  static GlDisplayList create(const std::shared_ptr<GlNameRegistry>& registry) {
    return GlDisplayList(registry, GlNameKind::displayList, glGenLists(1));
  }
  void call() const {
    if (valid()) glCallList(name());
  }
};

class GlTexture : public GlNameHandle {
 public:
  using GlNameHandle::GlNameHandle;
  static GlTexture create(const std::shared_ptr<GlNameRegistry>& registry) {
    GLuint name = 0;
    glGenTextures(1, &name);
    return GlTexture(registry, GlNameKind::texture, name);
  }
};

// Geometry of one object, with the revision of the settings it was built from.
struct GeometryCache : RenderCache {
  GlDisplayList list;
  std::uint32_t revision = 0;
  bool valid() const { return list.valid(); }
};

struct TextureCache : RenderCache {
  GlTexture texture;
  bool valid() const { return texture.valid(); }
};

// The slot's cache of type Cache; make() builds a fresh one when the slot holds none, one
// whose names a release has taken, or one that isCurrent() rejects.
template <typename Cache, typename Make, typename IsCurrent>
Cache& cachedRenderData(const RenderCacheSlot& slot, Make&& make, IsCurrent&& isCurrent) {
  auto* cache = dynamic_cast<Cache*>(slot.get());
  if (cache == nullptr || !cache->valid() || !isCurrent(*cache)) {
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
