#include "engine/render/idle_texture_release.h"

#include <gtest/gtest.h>

#include "engine/render/offscreen_backend.h"
#include "engine/render/sprite.h"
#include "render_fixture.h"

namespace {

using engine::IdleTextureRelease;

class IdleTextureReleaseTest : public ::testing::Test {
 protected:
  // Draws `sprite` in `frame` as the renderer does: noted, then uploaded.
  void Draw(const engine::Sprite& sprite, int64_t frame) {
    release.Drew(sprite, frame);
    sprite.TextureFor(backend);
  }

  engine::OffscreenBackend backend{32, 32};
  IdleTextureRelease release;
  const std::shared_ptr<engine::Sprite> sprite = engine::Sprite::Create(engine::Image(4, 4));
};

TEST_F(IdleTextureReleaseTest, KeepsATextureDrawnWithinTheIdleFramesAndFreesItAfter) {
  Draw(*sprite, 10);
  release.ReleaseIdle(backend, 10 + IdleTextureRelease::kIdleFrames);
  EXPECT_EQ(backend.TextureCount(), 1u);
  release.ReleaseIdle(backend, 10 + IdleTextureRelease::kIdleFrames + 1);
  EXPECT_EQ(backend.TextureCount(), 0u);
  EXPECT_EQ(release.Followed(), 0u);
}

TEST_F(IdleTextureReleaseTest, ATextureDrawnEveryFrameStays) {
  for (int64_t frame = 0; frame < 3 * IdleTextureRelease::kIdleFrames; ++frame) {
    Draw(*sprite, frame);
    release.ReleaseIdle(backend, frame);
  }
  EXPECT_EQ(backend.TextureCount(), 1u);
}

TEST_F(IdleTextureReleaseTest, AFreedSpriteUploadsAgainWhenDrawn) {
  Draw(*sprite, 0);
  release.ReleaseIdle(backend, 1000);
  Draw(*sprite, 1001);
  EXPECT_EQ(backend.TextureCount(), 1u);
  EXPECT_EQ(release.Followed(), 1u);
}

TEST_F(IdleTextureReleaseTest, ASpriteThatDiedIsForgottenWithoutTouchingIt) {
  auto other = engine::Sprite::Create(engine::Image(2, 2));
  Draw(*other, 0);
  other.reset();  // frees its own texture
  release.ReleaseIdle(backend, 1);
  EXPECT_EQ(release.Followed(), 0u);
  EXPECT_EQ(backend.TextureCount(), 0u);
}

TEST_F(IdleTextureReleaseTest, ASpriteNotOwnedByASharedPointerIsNotFollowed) {
  const engine::Sprite onStack(std::make_shared<const engine::Image>(2, 2), 100, {0.5f, 0.5f});
  Draw(onStack, 0);
  EXPECT_EQ(release.Followed(), 0u);
  release.ReleaseIdle(backend, 1000);
  EXPECT_EQ(backend.TextureCount(), 1u);
}

// The renderer counts idleness in the runtime's frames.
using RendererIdleTextures = RenderFixture;

TEST_F(RendererIdleTextures, ASpriteNoLongerDrawnLosesItsTextureAndComesBackWhenShownAgain) {
  AddCamera();
  const auto sprite = SolidSprite(40, 40, engine::Color{0, 1, 0, 1});
  engine::SpriteRenderer& shown = AddSprite(sprite);
  renderer.Capture();
  EXPECT_EQ(Offscreen().TextureCount(), 1u);
  shown.SetEnabled(false);
  RunFrames(static_cast<int>(IdleTextureRelease::kIdleFrames) + 1);  // each frame draws without it
  EXPECT_EQ(Offscreen().TextureCount(), 0u);
  shown.SetEnabled(true);
  EXPECT_TRUE(ColorNear(renderer.Capture(), 270, 480, engine::Color{0, 1, 0, 1}));
}

}  // namespace
