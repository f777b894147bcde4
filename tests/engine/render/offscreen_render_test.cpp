#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/render_layer.h"
#include "render_fixture.h"
#include "support/test_name.h"

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::Vec3;

namespace {

const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Color kWhite = Color::White();

// 100 x 100 white with a red band on its right fifth: shows where the image's right side ends up.
std::shared_ptr<engine::Sprite> MarkedSprite() {
  Image image(100, 100);
  for (int32_t y = 0; y < 100; ++y) {
    for (int32_t x = 0; x < 100; ++x) image.SetPixel(x, y, x >= 80 ? kRed : kWhite);
  }
  return engine::Sprite::Create(std::move(image));
}

}  // namespace

using OffscreenRender = RenderFixture;

TEST_F(OffscreenRender, ClearsToTheMainCameraBackground) {
  AddCamera();
  const Image frame = renderer.Capture();
  ASSERT_EQ(frame.width, 540);
  ASSERT_EQ(frame.height, 960);
  EXPECT_TRUE(ColorNear(frame, 0, 0, kBackground));
  EXPECT_TRUE(ColorNear(frame, 539, 959, kBackground));
}

TEST_F(OffscreenRender, WithoutMainCameraClearsDarkAndDrawsNoSprites) {
  AddSprite(SolidSprite(100, 100, kRed));
  GameObject& untagged = scene.CreateObject("Camera");
  untagged.AddComponent<engine::Camera>().SetBackgroundColor(kGreen);
  const Image frame = renderer.Capture();
  EXPECT_TRUE(ColorNear(frame, 270, 480, engine::Renderer::kNoCameraBackground));
  EXPECT_EQ(renderer.Stats().spritesDrawn, 0);
}

TEST_F(OffscreenRender, SpriteCoversItsWorldRectangle) {
  AddCamera();
  AddSprite(SolidSprite(100, 100, kRed), {1, 1});  // pixels 320..420 x 330..430
  const Image frame = renderer.Capture();
  EXPECT_TRUE(ColorNear(frame, 370, 380, kRed));
  EXPECT_TRUE(ColorNear(frame, 321, 331, kRed));
  EXPECT_TRUE(ColorNear(frame, 418, 428, kRed));
  EXPECT_TRUE(ColorNear(frame, 318, 380, kBackground));
  EXPECT_TRUE(ColorNear(frame, 422, 380, kBackground));
  EXPECT_TRUE(ColorNear(frame, 370, 328, kBackground));
  EXPECT_TRUE(ColorNear(frame, 370, 432, kBackground));
}

struct TintCase {
  const char* name;
  Color sprite;
  Color tint;
  Color expected;  // over kBackground
};

class OffscreenTint : public RenderFixture, public ::testing::WithParamInterface<TintCase> {};

TEST_P(OffscreenTint, MultipliesAndBlends) {
  AddCamera();
  AddSprite(SolidSprite(50, 50, GetParam().sprite)).SetColor(GetParam().tint);
  EXPECT_TRUE(ColorNear(renderer.Capture(), 270, 480, GetParam().expected, 3));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OffscreenTint,
    ::testing::Values(TintCase{"white", kWhite, kWhite, kWhite},
                      TintCase{"orange on white", kWhite, {1, 0.5f, 0, 1}, {1, 0.5f, 0, 1}},
                      TintCase{"channels multiply", {0.5f, 1, 1, 1}, {1, 0.5f, 1, 1}, {0.5f, 0.5f, 1, 1}},
                      // Half-transparent white over the background: halfway between them.
                      TintCase{"half alpha", kWhite, {1, 1, 1, 0.5f}, Color::Lerp(RenderFixture::kBackground, kWhite, 0.5f)},
                      TintCase{"zero alpha", kWhite, {1, 1, 1, 0}, RenderFixture::kBackground}),
    test_support::CaseName());

struct OrderCase {
  const char* name;
  int32_t first;   // sorting order of the sprite created first (red)
  int32_t second;  // ... created second (green)
  Color onTop;
};

class OffscreenSorting : public RenderFixture, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(OffscreenSorting, HigherOrderThenLaterCreationDrawsOnTop) {
  AddCamera();
  AddSprite(SolidSprite(100, 100, kRed), {0, 0}).SetSortingOrder(GetParam().first);
  AddSprite(SolidSprite(100, 100, kGreen), {0.5f, 0}).SetSortingOrder(GetParam().second);
  const Image frame = renderer.Capture();
  EXPECT_TRUE(ColorNear(frame, 295, 480, GetParam().onTop));  // in the overlap
  EXPECT_TRUE(ColorNear(frame, 240, 480, kRed));
  EXPECT_TRUE(ColorNear(frame, 345, 480, kGreen));
}

INSTANTIATE_TEST_SUITE_P(Cases, OffscreenSorting,
                         ::testing::Values(OrderCase{"equal, later on top", 0, 0, kGreen},
                                           OrderCase{"first higher", 1, 0, kRed},
                                           OrderCase{"first lower", -1, 0, kGreen},
                                           OrderCase{"second negative", 0, -5, kRed},
                                           OrderCase{"equal nonzero", 7, 7, kGreen}),
                         test_support::CaseName());

enum class Side { Right, Left, Top, Bottom };

struct PoseCase {
  const char* name;
  Vec3 euler;
  Vec3 scale;
  bool flipX;
  Side mark;
};

class OffscreenPose : public RenderFixture, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(OffscreenPose, MarkEndsUpOnTheTransformedSide) {
  AddCamera();
  engine::SpriteRenderer& sprite = AddSprite(MarkedSprite());
  sprite.GetTransform().SetLocalEulerAngles(GetParam().euler);
  sprite.GetTransform().SetLocalScale(GetParam().scale);
  sprite.SetFlipX(GetParam().flipX);
  const Image frame = renderer.Capture();
  // 40 pixels from the centre lies inside the mark on the marked side and in white on the others.
  const struct {
    Side side;
    int32_t x, y;
  } probes[] = {{Side::Right, 310, 480}, {Side::Left, 230, 480}, {Side::Top, 270, 440}, {Side::Bottom, 270, 520}};
  for (const auto& probe : probes) {
    EXPECT_TRUE(ColorNear(frame, probe.x, probe.y, probe.side == GetParam().mark ? kRed : kWhite, 8))
        << GetParam().name << ", probe " << static_cast<int>(probe.side);
  }
  EXPECT_TRUE(ColorNear(frame, 270, 480, kWhite)) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OffscreenPose,
    ::testing::Values(PoseCase{"upright", {}, {1, 1, 1}, false, Side::Right},
                      PoseCase{"quarter turn left", {0, 0, 90}, {1, 1, 1}, false, Side::Top},
                      PoseCase{"quarter turn right", {0, 0, -90}, {1, 1, 1}, false, Side::Bottom},
                      PoseCase{"half turn", {0, 0, 180}, {1, 1, 1}, false, Side::Left},
                      PoseCase{"mirrored by a half turn about y", {0, 180, 0}, {1, 1, 1}, false, Side::Left},
                      PoseCase{"flipped", {}, {1, 1, 1}, true, Side::Left},
                      PoseCase{"mirrored and flipped", {0, 180, 0}, {1, 1, 1}, true, Side::Right},
                      PoseCase{"negative x scale", {}, {-1, 1, 1}, false, Side::Left},
                      PoseCase{"turned then mirrored", {0, 180, 90}, {1, 1, 1}, false, Side::Top},
                      PoseCase{"turned right then mirrored", {0, 180, -90}, {1, 1, 1}, false, Side::Bottom},
                      PoseCase{"flipped then turned", {0, 0, 90}, {1, 1, 1}, true, Side::Bottom},
                      PoseCase{"stretched and turned", {0, 0, 90}, {1, 1.5f, 1}, false, Side::Top}),
    test_support::CaseName());

TEST_F(OffscreenRender, RotatedSpriteAtFortyFiveDegreesPutsTheMarkUpperRight) {
  AddCamera();
  AddSprite(MarkedSprite()).GetTransform().SetLocalEulerAngles({0, 0, 45});
  const Image frame = renderer.Capture();
  EXPECT_TRUE(ColorNear(frame, 270 + 30, 480 - 30, kRed, 8));
  EXPECT_TRUE(ColorNear(frame, 270 - 30, 480 + 30, kWhite, 8));
  // The corners of the unrotated square are outside the diamond.
  EXPECT_TRUE(ColorNear(frame, 270 + 47, 480 + 47, kBackground));
}

TEST_F(OffscreenRender, ChildFollowsParentRotationAndScale) {
  AddCamera();
  GameObject& parent = scene.CreateObject("Parent");
  parent.GetTransform().SetLocalPosition({1, 0});
  parent.GetTransform().SetLocalEulerAngles({0, 0, 90});
  parent.GetTransform().SetLocalScale({2, 2, 1});
  GameObject& child = scene.CreateObject("Child", &parent.GetTransform());
  child.GetTransform().SetLocalPosition({0.5f, 0});  // world (1, 1) after the parent's turn and scale
  child.AddComponent<engine::SpriteRenderer>(SolidSprite(20, 20, kBlue));
  const Image frame = renderer.Capture();
  EXPECT_TRUE(ColorNear(frame, 370, 380, kBlue));
  EXPECT_TRUE(ColorNear(frame, 370 + 18, 380, kBlue));  // 20 pixels scaled by 2
  EXPECT_TRUE(ColorNear(frame, 370 + 22, 380, kBackground));
}

TEST_F(OffscreenRender, ShearedSpriteUnderAStretchedParent) {
  AddCamera();
  GameObject& parent = scene.CreateObject("Stretched");
  parent.GetTransform().SetLocalScale({3, 1, 1});
  GameObject& child = scene.CreateObject("Turned", &parent.GetTransform());
  child.GetTransform().SetLocalEulerAngles({0, 0, 45});
  child.AddComponent<engine::SpriteRenderer>(SolidSprite(100, 100, kBlue));
  // The turned unit square stretched three times along x: a rhombus 4.24 units wide, 1.41 high.
  const Image frame = renderer.Capture();
  EXPECT_TRUE(ColorNear(frame, 270, 480, kBlue));
  EXPECT_TRUE(ColorNear(frame, 270 + 190, 480, kBlue));
  EXPECT_TRUE(ColorNear(frame, 270, 480 - 60, kBlue));
  EXPECT_TRUE(ColorNear(frame, 270 + 150, 480 - 50, kBackground));  // beyond the slanted edge
  EXPECT_TRUE(ColorNear(frame, 270 + 225, 480, kBackground));
}

TEST_F(OffscreenRender, SizeOverrideStretchesTheSprite) {
  AddCamera();
  AddSprite(SolidSprite(10, 10, kGreen)).SetSize(engine::Vec2{2, 1});
  const Image frame = renderer.Capture();
  EXPECT_TRUE(ColorNear(frame, 270 - 98, 480, kGreen));
  EXPECT_TRUE(ColorNear(frame, 270 + 98, 480 - 48, kGreen));
  EXPECT_TRUE(ColorNear(frame, 270, 480 - 52, kBackground));
  EXPECT_TRUE(ColorNear(frame, 270 + 102, 480, kBackground));
}

TEST_F(OffscreenRender, PivotSitsAtThePosition) {
  AddCamera();
  engine::Image image(100, 100);
  for (int32_t y = 0; y < 100; ++y) {
    for (int32_t x = 0; x < 100; ++x) image.SetPixel(x, y, kRed);
  }
  AddSprite(engine::Sprite::Create(std::move(image), 100, {0, 0}));  // bottom-left corner at the origin
  const Image frame = renderer.Capture();
  EXPECT_TRUE(ColorNear(frame, 320, 430, kRed));
  EXPECT_TRUE(ColorNear(frame, 260, 430, kBackground));
  EXPECT_TRUE(ColorNear(frame, 320, 490, kBackground));
}

TEST_F(OffscreenRender, ViewFollowsTheCameraObject) {
  engine::Camera& camera = AddCamera({2, -1, -10});
  AddSprite(SolidSprite(40, 40, kRed), {2, -1});
  AddSprite(SolidSprite(40, 40, kGreen), {0, 0});
  Image frame = renderer.Capture();
  EXPECT_TRUE(ColorNear(frame, 270, 480, kRed));
  EXPECT_TRUE(ColorNear(frame, 70, 380, kGreen));  // two units left of and one above the camera

  camera.GetTransform().SetPosition({0, 0, -10});
  frame = renderer.Capture();
  EXPECT_TRUE(ColorNear(frame, 270, 480, kGreen));
  EXPECT_TRUE(ColorNear(frame, 470, 580, kRed));

  // A camera turned a quarter left shows the world turned a quarter right: right goes down.
  camera.GetTransform().SetLocalEulerAngles({0, 0, 90});
  frame = renderer.Capture();
  EXPECT_TRUE(ColorNear(frame, 270 - 100, 480 + 200, kRed));
}

TEST_F(OffscreenRender, SkipsInactiveDisabledAndEmptyRenderers) {
  AddCamera();
  AddSprite(SolidSprite(40, 40, kRed), {-1, 0}).Object().SetActive(false);
  AddSprite(SolidSprite(40, 40, kRed), {0, 0}).SetEnabled(false);
  AddSprite(nullptr, {1, 0});
  GameObject& parent = scene.CreateObject("Hidden parent");
  GameObject& child = scene.CreateObject("Child", &parent.GetTransform());
  child.AddComponent<engine::SpriteRenderer>(SolidSprite(40, 40, kRed));
  parent.SetActive(false);
  AddSprite(SolidSprite(40, 40, kGreen), {0, 2});
  const Image frame = renderer.Capture();
  for (const int32_t x : {170, 270, 370}) EXPECT_TRUE(ColorNear(frame, x, 480, kBackground));
  EXPECT_TRUE(ColorNear(frame, 270, 280, kGreen));
  EXPECT_EQ(renderer.Stats().spritesDrawn, 1);
}

TEST_F(OffscreenRender, CullsSpritesOutsideTheView) {
  AddCamera();
  AddSprite(SolidSprite(40, 40, kRed), {10, 0});
  AddSprite(SolidSprite(40, 40, kRed), {0, -20});
  AddSprite(SolidSprite(40, 40, kGreen), {2.8f, 0});  // straddles the right edge: still drawn
  const Image frame = renderer.Capture();
  EXPECT_EQ(renderer.Stats().spritesDrawn, 1);
  EXPECT_TRUE(ColorNear(frame, 539, 480, kGreen));
}

TEST_F(OffscreenRender, DrawsEachFrameThroughTheRuntime) {
  AddCamera();
  RunFrames(3);
  EXPECT_EQ(renderer.Stats().frames, 3);
  EXPECT_EQ(runtime.Service<engine::Renderer>(), &renderer);
}

TEST(RendererRegistration, UndoneOnDestruction) {
  engine::Runtime runtime;
  {
    engine::Renderer renderer(runtime, std::make_unique<engine::OffscreenBackend>(64, 64));
    EXPECT_EQ(runtime.Service<engine::Renderer>(), &renderer);
  }
  EXPECT_EQ(runtime.Service<engine::Renderer>(), nullptr);
  runtime.RunFrame(1.0 / 60);  // a removed system is not called
  EXPECT_THROW(engine::Renderer(runtime, nullptr), std::invalid_argument);
}

namespace {

class SolidLayer : public engine::RenderLayer {
 public:
  SolidLayer(int32_t order, Color color, engine::PixelQuad quad) : _order(order), _color(color), _quad(quad) {}
  int32_t Order() const override { return _order; }
  void Draw(engine::Renderer& renderer) override {
    ++draws;
    renderer.DrawSolid(_quad, _color);
  }
  int draws = 0;

 private:
  int32_t _order;
  Color _color;
  engine::PixelQuad _quad;
};

}  // namespace

TEST_F(OffscreenRender, LayersDrawOverTheWorldInOrder) {
  AddCamera();
  AddSprite(SolidSprite(100, 100, kRed)).SetSortingOrder(1000);
  SolidLayer top(10, kBlue, engine::Renderer::RectQuad(260, 470, 20, 20));
  SolidLayer bottom(-3, kGreen, engine::Renderer::RectQuad(240, 450, 60, 60));
  renderer.AddLayer(top);
  renderer.AddLayer(bottom);
  renderer.AddLayer(top);  // no double registration
  Image frame = renderer.Capture();
  EXPECT_TRUE(ColorNear(frame, 270, 480, kBlue));
  EXPECT_TRUE(ColorNear(frame, 245, 455, kGreen));  // the green layer covers the sprite
  EXPECT_TRUE(ColorNear(frame, 230, 480, kRed));
  EXPECT_EQ(top.draws, 1);
  EXPECT_EQ(renderer.Stats().layersDrawn, 2);

  renderer.RemoveLayer(top);
  frame = renderer.Capture();
  EXPECT_TRUE(ColorNear(frame, 270, 480, kGreen));
  EXPECT_EQ(top.draws, 1);
}

TEST_F(OffscreenRender, FailingLayerLosesOnlyItsOwnDrawing) {
  struct Broken : engine::RenderLayer {
    int32_t Order() const override { return 1; }
    void Draw(engine::Renderer&) override { throw std::runtime_error("layer broke"); }
  } broken;
  SolidLayer after(2, kGreen, engine::Renderer::RectQuad(0, 0, 10, 10));
  renderer.AddLayer(broken);
  renderer.AddLayer(after);
  engine::LogCapture log;
  const Image frame = renderer.Capture();
  EXPECT_TRUE(log.ContainsSubstring("layer broke"));
  EXPECT_TRUE(ColorNear(frame, 5, 5, kGreen));
  renderer.RemoveLayer(broken);
  renderer.RemoveLayer(after);
}

TEST_F(OffscreenRender, SolidQuadsMayBeTurned) {
  // A diamond: its bounding box's corners stay clear.
  SolidLayer diamond(0, kRed, {{{270, 430}, {320, 480}, {270, 530}, {220, 480}}});
  renderer.AddLayer(diamond);
  const Image frame = renderer.Capture();
  EXPECT_TRUE(ColorNear(frame, 270, 480, kRed));
  EXPECT_TRUE(ColorNear(frame, 310, 480, kRed));
  EXPECT_TRUE(ColorNear(frame, 225, 435, engine::Renderer::kNoCameraBackground));
  EXPECT_TRUE(ColorNear(frame, 315, 525, engine::Renderer::kNoCameraBackground));
  renderer.RemoveLayer(diamond);
}

TEST_F(OffscreenRender, DrawSpriteHelperPlacesAnImageInPixels) {
  struct SpriteLayer : engine::RenderLayer {
    std::shared_ptr<engine::Sprite> sprite;
    int32_t Order() const override { return 0; }
    void Draw(engine::Renderer& r) override { r.DrawSprite(*sprite, engine::Renderer::RectQuad(10, 20, 16, 32), kGreen); }
  } layer;
  layer.sprite = SolidSprite(8, 8, kWhite);
  renderer.AddLayer(layer);
  const Image frame = renderer.Capture();
  EXPECT_TRUE(ColorNear(frame, 10, 20, kGreen));
  EXPECT_TRUE(ColorNear(frame, 25, 51, kGreen));
  EXPECT_TRUE(ColorNear(frame, 26, 30, engine::Renderer::kNoCameraBackground));
  EXPECT_TRUE(ColorNear(frame, 15, 52, engine::Renderer::kNoCameraBackground));
  renderer.RemoveLayer(layer);
}
