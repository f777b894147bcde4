#include <gtest/gtest.h>

#include "render_fixture.h"

using engine::Color;

using SpriteTextures = RenderFixture;

TEST_F(SpriteTextures, UploadsOncePerBackEndAndFreesWithTheSprite) {
  auto sprite = SolidSprite(16, 16, Color::White());
  const engine::TextureId first = renderer.TextureFor(*sprite);
  EXPECT_NE(first, 0u);
  EXPECT_EQ(renderer.TextureFor(*sprite), first);
  EXPECT_EQ(Offscreen().TextureCount(), 1u);
  sprite.reset();
  EXPECT_EQ(Offscreen().TextureCount(), 0u);
}

TEST_F(SpriteTextures, DrawsAgainAfterTheBackEndIsReplaced) {
  AddCamera();
  const auto sprite = SolidSprite(40, 40, Color{0, 1, 0, 1});
  AddSprite(sprite);
  EXPECT_TRUE(ColorNear(renderer.Capture(), 270, 480, Color{0, 1, 0, 1}));

  // The new back end may even reuse the old one's address; the sprite must upload afresh.
  renderer.SetBackend(std::make_unique<engine::OffscreenBackend>());
  EXPECT_EQ(Offscreen().TextureCount(), 0u);
  EXPECT_TRUE(ColorNear(renderer.Capture(), 270, 480, Color{0, 1, 0, 1}));
  EXPECT_EQ(Offscreen().TextureCount(), 1u);
}

TEST(SpriteLifetime, OutlivesItsBackEnd) {
  const auto sprite = engine::Sprite::Create(engine::Image(4, 4));
  {
    engine::OffscreenBackend backend(32, 32);
    EXPECT_NE(sprite->TextureFor(backend), 0u);
  }
  // Destroying the sprite now must not reach the dead back end (the sanitizer build would catch it).
  engine::OffscreenBackend other(32, 32);
  EXPECT_NE(sprite->TextureFor(other), 0u);
  EXPECT_EQ(other.TextureCount(), 1u);
}

TEST(SpriteLifetime, SharedBetweenTwoBackEnds) {
  engine::OffscreenBackend a(32, 32), b(32, 32);
  {
    const auto sprite = engine::Sprite::Create(engine::Image(4, 4));
    sprite->TextureFor(a);
    sprite->TextureFor(b);
    EXPECT_EQ(a.TextureCount(), 1u);
    EXPECT_EQ(b.TextureCount(), 1u);
  }
  EXPECT_EQ(a.TextureCount(), 0u);
  EXPECT_EQ(b.TextureCount(), 0u);
}

TEST(SpriteCreation, RejectsBadInput) {
  EXPECT_THROW(engine::Sprite::Create(engine::Image()), std::invalid_argument);
  EXPECT_THROW(engine::Sprite::Create(engine::Image(2, 2), 0), std::invalid_argument);
  EXPECT_THROW(engine::Sprite::Create(engine::Image(2, 2), -5), std::invalid_argument);
  EXPECT_THROW(engine::Sprite::Create(std::shared_ptr<const engine::Image>()), std::invalid_argument);
  EXPECT_THROW(engine::Sprite::Create(std::make_shared<const engine::Image>()), std::invalid_argument);
  const auto sprite = engine::Sprite::Create(engine::Image(200, 50), 50);
  EXPECT_FLOAT_EQ(sprite->WorldSize().x, 4);
  EXPECT_FLOAT_EQ(sprite->WorldSize().y, 1);
}

// A deferred sprite's source, counting its calls.
struct CountedSource {
  int calls = 0;
  int32_t width = 8;
  int32_t height = 4;
  engine::Sprite::ImageSource Source() {
    return [this] {
      ++calls;
      engine::Image image(width, height);
      image.SetPixel(1, 1, Color::White());
      return image;
    };
  }
};

TEST(DeferredSprite, MakesItsPixelsForEachBackEndThatDrawsItAndKeepsNone) {
  CountedSource source;
  const auto sprite = engine::Sprite::CreateDeferred(8, 4, source.Source(), 4);
  EXPECT_EQ(source.calls, 0);
  EXPECT_FLOAT_EQ(sprite->WorldSize().x, 2);
  EXPECT_FLOAT_EQ(sprite->WorldSize().y, 1);
  engine::OffscreenBackend a(32, 32), b(32, 32);
  const engine::TextureId texture = sprite->TextureFor(a);
  EXPECT_EQ(sprite->TextureFor(a), texture);
  EXPECT_EQ(source.calls, 1);
  sprite->TextureFor(b);
  EXPECT_EQ(source.calls, 2);
  EXPECT_FALSE(sprite->HoldsPixels());
  EXPECT_EQ(sprite->GetImage()->Pixel(1, 1), Color::White());
  EXPECT_EQ(source.calls, 3);
}

TEST(DeferredSprite, ASourceThatGivesAnotherSizeIsRefusedByName) {
  CountedSource source{.width = 4};
  const auto sprite = engine::Sprite::CreateDeferred(8, 4, source.Source());
  engine::OffscreenBackend backend(32, 32);
  try {
    sprite->TextureFor(backend);
    FAIL() << "uploaded a picture of the wrong size";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("8x4 sprite's source gave a 4x4 image"), std::string::npos) << error.what();
  }
  EXPECT_EQ(backend.TextureCount(), 0u);
}

TEST(DeferredSprite, RejectsBadInput) {
  CountedSource source;
  EXPECT_THROW(engine::Sprite::CreateDeferred(0, 4, source.Source()), std::invalid_argument);
  EXPECT_THROW(engine::Sprite::CreateDeferred(8, -1, source.Source()), std::invalid_argument);
  EXPECT_THROW(engine::Sprite::CreateDeferred(8, 4, {}), std::invalid_argument);
  EXPECT_THROW(engine::Sprite::CreateDeferred(8, 4, source.Source(), 0), std::invalid_argument);
  EXPECT_EQ(source.calls, 0);
}

TEST(SdlVideoGuard, BackEndsAndTextCanComeAndGoInAnyOrder) {
  auto baker = std::make_unique<engine::TextBaker>();
  auto backend = std::make_unique<engine::OffscreenBackend>(16, 16);
  baker.reset();
  backend->BeginFrame(Color::White());
  EXPECT_EQ(backend->ReadPixels().Pixel(3, 3), Color::White());
  baker = std::make_unique<engine::TextBaker>();
  backend.reset();
  EXPECT_FALSE(baker->BakeText("ok", 12, Color::White()).Empty());
}
