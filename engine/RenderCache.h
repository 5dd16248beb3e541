// Per-object storage the renderer hangs on scene objects and materials (display lists,
// textures), so the portable objects carry GL resources without knowing about GL.
#pragma once

#include <memory>

namespace orbelia::engine {

// Base of whatever the renderer keeps for one object; destroyed with the object.
class RenderCache {
 public:
  virtual ~RenderCache() = default;
};

// Holds one RenderCache. Copying an owner gives the copy an empty slot: resources belong to
// the object they were built for.
class RenderCacheSlot {
 public:
  RenderCacheSlot() = default;
  RenderCacheSlot(const RenderCacheSlot&) {}
  RenderCacheSlot& operator=(const RenderCacheSlot&) {
    cache_.reset();
    return *this;
  }
  RenderCacheSlot(RenderCacheSlot&&) noexcept = default;
  RenderCacheSlot& operator=(RenderCacheSlot&&) noexcept = default;

  RenderCache* get() const { return cache_.get(); }
  void reset(std::unique_ptr<RenderCache> cache = {}) const { cache_ = std::move(cache); }

 private:
  mutable std::unique_ptr<RenderCache> cache_;
};

}  // namespace orbelia::engine
