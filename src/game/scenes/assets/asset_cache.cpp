#include "game/scenes/assets/asset_cache.h"

#include <map>
#include <optional>

#include "engine/render/sprite.h"
#include "game/scenes/assets/asset_disk_store.h"

namespace game {
namespace {

std::map<std::string, std::shared_ptr<engine::Sprite>, std::less<>>& Sprites() {
  static std::map<std::string, std::shared_ptr<engine::Sprite>, std::less<>> cache;
  return cache;
}

std::optional<AssetDiskStore>& DiskStore() {
  static std::optional<AssetDiskStore> store;
  return store;
}

}  // namespace

void AssetCache::UseDiskFolder(const std::filesystem::path& folder) {
  if (folder.empty()) {
    DiskStore().reset();
  } else {
    DiskStore().emplace(AssetDiskStore::InFolder(folder));
  }
}

std::shared_ptr<engine::Sprite> AssetCache::Sprite(const std::string& key, float pixelsPerUnit, engine::Vec2 pivot,
                                                   const std::function<engine::Image()>& paint) {
  auto& cache = Sprites();
  const std::string fullKey = key + "@" + std::to_string(pixelsPerUnit) + "/" + std::to_string(pivot.x) + "," +
                              std::to_string(pivot.y);
  if (const auto found = cache.find(fullKey); found != cache.end()) return found->second;
  auto sprite = engine::Sprite::Create(DiskStore() ? DiskStore()->Image(fullKey, paint) : paint(), pixelsPerUnit, pivot);
  cache.emplace(fullKey, sprite);
  return sprite;
}

engine::AudioClipPtr AssetCache::Clip(const std::string& key, const std::function<engine::AudioClipPtr()>& make) {
  return DiskStore() ? DiskStore()->Clip(key, make) : make();
}

}  // namespace game
