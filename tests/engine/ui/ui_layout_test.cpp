#include "engine/ui/ui_layout.h"

#include <gtest/gtest.h>

#include "engine/ui/canvas_scaler.h"
#include "ui_fixture.h"

namespace {

using engine::CanvasRect;
using engine::CanvasScaler;
using engine::Vec2;

TEST(CanvasScalerTest, FitsTheReferenceCanvasCentred) {
  struct Case {
    int32_t width;
    int32_t height;
    float scale;
    Vec2 offset;
  };
  const Case cases[] = {
      {540, 960, 0.5f, {0, 0}},        // the window's default: exact fit
      {1080, 1920, 1, {0, 0}},
      {1080, 1080, 0.5625f, {236.25f, 0}},  // square: bars left and right
      {540, 1200, 0.5f, {0, 120}},     // taller than 9:16: bars top and bottom
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const CanvasScaler scaler(c.width, c.height);
    EXPECT_FLOAT_EQ(scaler.Scale(), c.scale);
    EXPECT_FLOAT_EQ(scaler.Offset().x, c.offset.x);
    EXPECT_FLOAT_EQ(scaler.Offset().y, c.offset.y);
    const Vec2 centre = scaler.CanvasToOutput({540, 960});
    EXPECT_FLOAT_EQ(centre.x, c.width / 2.0f);
    EXPECT_FLOAT_EQ(centre.y, c.height / 2.0f);
    const Vec2 back = scaler.OutputToCanvas(scaler.CanvasToOutput({100, 1800}));
    EXPECT_NEAR(back.x, 100, 1e-3);
    EXPECT_NEAR(back.y, 1800, 1e-3);
  }
  EXPECT_THROW(CanvasScaler(0, 960), std::invalid_argument);
}

class UiLayoutTest : public UiFixture {
 protected:
  CanvasRect Bounds(const engine::GameObject& object) {
    layout.Build(runtime);
    const engine::UiNode* node = layout.Find(object);
    EXPECT_NE(node, nullptr) << object.Name();
    return node ? node->bounds : CanvasRect{};
  }

  engine::GameObject& Child(const std::string& name, engine::GameObject& parent) {
    return scene.CreateObject(name, &parent.GetTransform());
  }

  engine::UiLayout layout;
};

TEST_F(UiLayoutTest, NestedAnchorsPivotsAndStretch) {
  engine::GameObject& corner = Child("Corner", canvas);
  corner.AddComponent<engine::UiRect>(Vec2{1, 1}, Vec2{-20, -20}, Vec2{400, 300}, Vec2{1, 1});
  engine::GameObject& badge = Child("Badge", corner);
  badge.AddComponent<engine::UiRect>(Vec2{0, 0}, Vec2{10, 10}, Vec2{100, 50}, Vec2{0, 0});
  engine::GameObject& fill = Child("Fill", corner);
  fill.AddComponent<engine::UiRect>().StretchToParent(5);
  engine::GameObject& band = Child("Band", corner);
  auto& bandRect = band.AddComponent<engine::UiRect>(Vec2{0, 0.5f}, Vec2{0, 0}, Vec2{0, 40});
  bandRect.SetAnchors({0, 0.5f}, {1, 0.5f});
  engine::GameObject& plain = Child("NoRect", corner);  // fills its parent

  EXPECT_EQ(Bounds(corner), (CanvasRect{{660, 1600}, {400, 300}}));
  EXPECT_EQ(Bounds(badge), (CanvasRect{{670, 1610}, {100, 50}}));
  EXPECT_EQ(Bounds(fill), (CanvasRect{{665, 1605}, {390, 290}}));
  EXPECT_EQ(Bounds(band), (CanvasRect{{660, 1730}, {400, 40}}));
  EXPECT_EQ(Bounds(plain), (CanvasRect{{660, 1600}, {400, 300}}));
}

TEST_F(UiLayoutTest, TransformScaleWorksAboutThePivotAndCarriesChildren) {
  engine::GameObject& panel = Child("Panel", canvas);
  panel.AddComponent<engine::UiRect>(Vec2{0.5f, 0.5f}, Vec2{0, 0}, Vec2{400, 200});
  engine::GameObject& child = Child("Child", panel);
  child.AddComponent<engine::UiRect>(Vec2{0, 0}, Vec2{0, 0}, Vec2{100, 100}, Vec2{0, 0});
  panel.GetTransform().SetLocalScale({0.5f, 0.5f, 1});

  EXPECT_EQ(Bounds(panel), (CanvasRect{{440, 910}, {200, 100}}));
  EXPECT_EQ(Bounds(child), (CanvasRect{{440, 910}, {50, 50}}));
  layout.Build(runtime);
  EXPECT_EQ(layout.Find(child)->scale, (Vec2{0.5f, 0.5f}));
  EXPECT_EQ(layout.Find(child)->layoutSize, (Vec2{100, 100}));
}

TEST_F(UiLayoutTest, InactiveObjectsAndObjectsOutsideCanvasesAreNotLaidOut) {
  engine::GameObject& off = Child("Off", canvas);
  off.AddComponent<engine::UiRect>();
  engine::GameObject& under = Child("Under", off);
  off.SetActive(false);
  engine::GameObject& loose = scene.CreateObject("Loose");
  loose.AddComponent<engine::UiRect>();
  layout.Build(runtime);
  EXPECT_EQ(layout.Find(off), nullptr);
  EXPECT_EQ(layout.Find(under), nullptr);
  EXPECT_EQ(layout.Find(loose), nullptr);
  EXPECT_NE(layout.Find(canvas), nullptr);
}

TEST_F(UiLayoutTest, GroupsMultiplyAlphaAndAnyNonInteractableOneWins) {
  engine::GameObject& outer = Panel("Outer", false);
  engine::GameObject& inner = Panel("Inner", false, &outer);
  engine::GameObject& leaf = Child("Leaf", inner);
  outer.GetComponent<engine::UiGroup>()->SetAlpha(0.5f);
  inner.GetComponent<engine::UiGroup>()->SetAlpha(0.5f);
  outer.GetComponent<engine::UiGroup>()->SetInteractable(false);
  layout.Build(runtime);
  const engine::UiNode* node = layout.Find(leaf);
  ASSERT_NE(node, nullptr);
  EXPECT_FLOAT_EQ(node->group.alpha, 0.25f);
  EXPECT_FALSE(node->group.interactable);
  EXPECT_TRUE(node->group.blocksRaycasts);
  outer.GetComponent<engine::UiGroup>()->SetEnabled(false);  // a disabled group does nothing
  layout.Build(runtime);
  EXPECT_FLOAT_EQ(layout.Find(leaf)->group.alpha, 0.5f);
  EXPECT_TRUE(layout.Find(leaf)->group.interactable);
}

TEST_F(UiLayoutTest, AButtonSwitchedOffFadesWithItsContentButAPanelNotTakingInputDoesNot) {
  engine::GameObject& panel = Panel("Panel", false);
  engine::GameObject& face = Child("Face", panel);
  auto& button = face.AddComponent<engine::UiButton>();
  engine::GameObject& label = Child("Label", face);
  layout.Build(runtime);
  EXPECT_FLOAT_EQ(layout.Find(label)->group.alpha, 1);

  button.SetInteractable(false);
  layout.Build(runtime);
  const float faded = layout.Find(face)->group.alpha;
  EXPECT_LT(faded, 0.6f);
  EXPECT_GT(faded, 0.3f);
  EXPECT_FLOAT_EQ(layout.Find(label)->group.alpha, faded);

  button.SetInteractable(true);
  panel.GetComponent<engine::UiGroup>()->SetInteractable(false);
  layout.Build(runtime);
  EXPECT_FLOAT_EQ(layout.Find(label)->group.alpha, 1);
}

// Touches in output pixels reach the canvas through the scale and the letterbox.
class UiPointerMappingTest : public UiFixture {};

TEST_F(UiPointerMappingTest, TouchesMapThroughTheScaleAndTheLetterbox) {
  struct Case {
    int32_t width;
    int32_t height;
    Vec2 touch;  // output pixels
    bool hits;
  };
  const Case cases[] = {
      {540, 960, {270, 480}, true},    // centre
      {540, 960, {340, 480}, false},   // 140 canvas units right of centre: outside the 200-wide button
      {1080, 1080, {540, 540}, true},  // centre of a square output
      {1080, 1080, {590, 540}, true},  // 50 px = 89 canvas units right: inside
      {1080, 1080, {660, 540}, false}, // 213 canvas units right: outside
      {1080, 1080, {100, 540}, false}, // in the bar
  };
  Button("Centre", {540, 960});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.touch.x << ", " << c.touch.y);
    input.SetOutputSize(c.width, c.height);
    const int before = logs["Centre"].clicks;
    input.InjectTouchDown(0, c.touch);
    input.InjectTouchUp(0, c.touch);
    RunFrames(2);
    EXPECT_EQ(logs["Centre"].clicks - before, c.hits ? 1 : 0);
  }
}

}  // namespace
