#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/disk_cache.h"
#include "engine/render/image.h"

namespace game {

// Painted pictures and synthesised sounds kept in a disk cache between runs, so a start does not
// make them again. Every key is prefixed with a hash of the code that makes them (kAssetCodeVersion,
// made by the build), so a change of that code, like a change of a key's parameters, misses the
// cache. An entry that does not decode to what was stored is made afresh and written again.
class AssetDiskStore {
 public:
  struct ImageSize {
    int32_t width = 0;
    int32_t height = 0;
  };

  explicit AssetDiskStore(engine::DiskCache cache);
  // The store for this build's code in `root`: its entries go in a subfolder named after
  // kAssetCodeVersion, and the subfolders that other code left there are removed, so that the
  // cache holds one set of assets however often the code changes.
  static AssetDiskStore InFolder(const std::filesystem::path& root);

  // The picture under `key`: read from the cache, else painted by `paint` and stored.
  engine::Image Image(const std::string& key, const std::function<engine::Image()>& paint) const;
  // Stores the picture under `key`, and its size in an entry of its own; false when the folder
  // cannot keep them.
  bool StoreImage(const std::string& key, const engine::Image& image) const;
  // The size of the picture stored under `key`, read without its pixels; nothing when none is stored.
  std::optional<ImageSize> StoredImageSize(const std::string& key) const;
  // The sound under `key`: read from the cache, else made by `make` and stored.
  engine::AudioClipPtr Clip(const std::string& key, const std::function<engine::AudioClipPtr()>& make) const;

  // The disk cache's key for an asset's key.
  static std::string CacheKey(const std::string& key);
  const engine::DiskCache& Cache() const { return _cache; }

 private:
  engine::DiskCache _cache;
};

}  // namespace game
