#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/vectors.h"
#include "engine/render/image.h"

namespace engine {
class Sprite;
}

namespace game {

// Painting the art and synthesising the sounds takes about a second (far longer under the
// sanitizers), and every load of "Main" needs the same ones, so each is made once per process under
// a key that names everything it depends on, and then shared; with a disk folder set it is also
// kept there (AssetDiskStore), so later runs read it instead of making it. Sprites never change once
// made, and a sprite uploads itself to each renderer back end that draws it, so sharing them between
// scene loads and runtimes is safe. Main thread only.
class AssetCache {
 public:
  // Where made assets are kept between runs; an empty path (as before any call) keeps them in memory only.
  static void UseDiskFolder(const std::filesystem::path& folder);

  // The sprite under `key`, painted by `paint` on first use. With a disk folder the sprite holds no
  // pixels: they are read back (or painted again) whenever a back end uploads it, so `paint` must own
  // what it captures.
  static std::shared_ptr<engine::Sprite> Sprite(const std::string& key, float pixelsPerUnit, engine::Vec2 pivot,
                                                const std::function<engine::Image()>& paint);
  // The sound under `key`, made by `make` unless the disk folder has it.
  static engine::AudioClipPtr Clip(const std::string& key, const std::function<engine::AudioClipPtr()>& make);
};

}  // namespace game
