#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace engine {

class RenderBackend;
class Sprite;

// Frees the textures of sprites that have not been drawn for a while, so a screen left behind (the
// tutorial's pictures, the shop's skins, the title's art during play) does not keep its pixels in the
// back end; a sprite drawn again uploads again (a deferred one reads its pixels back). Only sprites
// owned by a std::shared_ptr are followed. Main thread only.
class IdleTextureRelease {
 public:
  // Two seconds at 60 frames a second: a texture in use is drawn every frame, one shown now and then
  // (a toast, a popup) is uploaded again at worst.
  static constexpr int64_t kIdleFrames = 120;

  // `sprite` was drawn in `frame`.
  void Drew(const Sprite& sprite, int64_t frame);
  // Frees in `backend` the textures of the sprites not drawn in the last kIdleFrames before `frame`,
  // and forgets them and the sprites that have died.
  void ReleaseIdle(RenderBackend& backend, int64_t frame);
  // Forgets every sprite (their textures went with a replaced back end).
  void Clear() { _lastDrawn.clear(); }
  size_t Followed() const { return _lastDrawn.size(); }

 private:
  struct Use {
    std::weak_ptr<const Sprite> sprite;
    int64_t frame;
  };
  std::unordered_map<const Sprite*, Use> _lastDrawn;
};

}  // namespace engine
