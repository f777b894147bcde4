#include "game/scenes/assets/asset_cache.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/render/offscreen_backend.h"
#include "engine/render/procedural/art.h"
#include "engine/render/sprite.h"
#include "support/temp_folder.h"

namespace {

using engine::Image;

// Each test paints under keys of its own: the cache keeps every sprite it made for the whole process.
class AssetCacheTest : public ::testing::Test {
 protected:
  ~AssetCacheTest() override { game::AssetCache::UseDiskFolder({}); }

  std::shared_ptr<engine::Sprite> Football(const std::string& key) {
    return game::AssetCache::Sprite(key, 100, {0.5f, 0.5f}, [this] {
      ++paints;
      return engine::PaintFootball(48);
    });
  }

  test_support::TempFolder folder{"asset-cache"};
  int paints = 0;
};

TEST_F(AssetCacheTest, ASpriteKeptOnDiskHoldsNoPixelsAndReadsThemBackWhenDrawn) {
  game::AssetCache::UseDiskFolder(folder.Path());
  const auto sprite = Football("football kept on disk");
  EXPECT_EQ(paints, 1);
  EXPECT_FALSE(sprite->HoldsPixels());
  EXPECT_EQ(sprite->Width(), 48);
  EXPECT_EQ(sprite->Height(), 48);
  EXPECT_EQ(Football("football kept on disk"), sprite);  // shared, not made again

  engine::OffscreenBackend backend(64, 64);
  EXPECT_NE(sprite->TextureFor(backend), 0u);
  EXPECT_TRUE(sprite->GetImage()->rgba == engine::PaintFootball(48).rgba);
  EXPECT_EQ(paints, 1);  // read back from the folder, never painted again
  EXPECT_FALSE(sprite->HoldsPixels());
}

TEST_F(AssetCacheTest, APictureTheFolderCannotKeepStaysInMemory) {
  // A file where the folder should be: nothing can be written there.
  { std::ofstream(folder / "not-a-folder") << "x"; }
  game::AssetCache::UseDiskFolder(folder / "not-a-folder");
  const auto sprite = Football("football that cannot be kept");
  EXPECT_TRUE(sprite->HoldsPixels());
  EXPECT_TRUE(sprite->GetImage()->rgba == engine::PaintFootball(48).rgba);
  EXPECT_EQ(paints, 1);
}

TEST_F(AssetCacheTest, WithoutAFolderSpritesHoldTheirPixels) {
  game::AssetCache::UseDiskFolder({});
  const auto sprite = Football("football in memory only");
  EXPECT_TRUE(sprite->HoldsPixels());
  engine::OffscreenBackend backend(64, 64);
  sprite->TextureFor(backend);
  EXPECT_EQ(paints, 1);
}

}  // namespace
