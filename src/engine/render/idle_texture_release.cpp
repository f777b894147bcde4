#include "engine/render/idle_texture_release.h"

#include "engine/render/sprite.h"

namespace engine {

void IdleTextureRelease::Drew(const Sprite& sprite, int64_t frame) {
  Use& use = _lastDrawn[&sprite];
  // New, or a new sprite at a dead one's address.
  if (use.sprite.expired()) use.sprite = sprite.weak_from_this();
  use.frame = frame;
  if (use.sprite.expired()) _lastDrawn.erase(&sprite);  // not owned by a shared pointer: not followed
}

void IdleTextureRelease::ReleaseIdle(RenderBackend& backend, int64_t frame) {
  std::erase_if(_lastDrawn, [&](const auto& entry) {
    const std::shared_ptr<const Sprite> sprite = entry.second.sprite.lock();
    if (!sprite) return true;
    if (frame - entry.second.frame <= kIdleFrames) return false;
    sprite->ReleaseTexture(backend);
    return true;
  });
}

}  // namespace engine
