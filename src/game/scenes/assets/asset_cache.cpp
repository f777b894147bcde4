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

// With a disk folder the sprite is deferred: its pixels are read back from the folder when it is
// drawn, and let go once uploaded. A picture the folder cannot keep stays in memory.
std::shared_ptr<engine::Sprite> MakeSprite(const std::string& key, float pixelsPerUnit, engine::Vec2 pivot,
                                           const std::function<engine::Image()>& paint) {
  if (!DiskStore()) return engine::Sprite::Create(paint(), pixelsPerUnit, pivot);
  const AssetDiskStore store = *DiskStore();
  std::optional<AssetDiskStore::ImageSize> size = store.StoredImageSize(key);
  if (!size) {
    engine::Image image = paint();
    if (!store.StoreImage(key, image)) return engine::Sprite::Create(std::move(image), pixelsPerUnit, pivot);
    size = AssetDiskStore::ImageSize{image.width, image.height};
  }
  return engine::Sprite::CreateDeferred(
      size->width, size->height, [store, key, paint] { return store.Image(key, paint); }, pixelsPerUnit, pivot);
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
  auto sprite = MakeSprite(fullKey, pixelsPerUnit, pivot, paint);
  cache.emplace(fullKey, sprite);
  return sprite;
}

engine::AudioClipPtr AssetCache::Clip(const std::string& key, const std::function<engine::AudioClipPtr()>& make) {
  return DiskStore() ? DiskStore()->Clip(key, make) : make();
}

}  // namespace game
