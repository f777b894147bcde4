#include "engine/ui/ui_system.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "ui_fixture.h"

namespace {

using engine::Vec2;

const Vec2 kLeft{300, 500};
const Vec2 kRight{800, 500};
const Vec2 kNowhere{540, 1500};

class UiSystemTest : public UiFixture {};

TEST_F(UiSystemTest, PressAndReleaseFireOnPointerDownAndUp) {
  Button("Steer", kLeft);
  Down(kLeft);
  EXPECT_EQ(logs["Steer"], (ButtonLog{1, 0, 0}));
  RunFrames(3);  // held
  EXPECT_EQ(logs["Steer"], (ButtonLog{1, 0, 0}));
  Up(kLeft);
  EXPECT_EQ(logs["Steer"], (ButtonLog{1, 1, 1}));
}

TEST_F(UiSystemTest, ClickOnlyOnReleaseOverTheSameButton) {
  struct Case {
    const char* name;
    Vec2 releaseAt;
    ButtonLog left;
    ButtonLog right;
  };
  const Case cases[] = {
      {"released over it", kLeft, {1, 1, 1}, {}},
      {"slid onto another button", kRight, {1, 1, 0}, {}},
      {"slid off every button", kNowhere, {1, 1, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    logs.clear();
    engine::UiButton& left = Button("Left", kLeft);
    engine::UiButton& right = Button("Right", kRight);
    Down(kLeft);
    input.InjectTouchMove(0, Out(c.releaseAt));
    RunFrames(1);
    Up(c.releaseAt);
    EXPECT_EQ(logs["Left"], c.left);
    EXPECT_EQ(logs["Right"], c.right);
    runtime.Destroy(left.Object());
    runtime.Destroy(right.Object());
    RunFrames(1);
  }
}

TEST_F(UiSystemTest, PanelStatesDecideWhetherAButtonBelowGetsTheClick) {
  struct Case {
    const char* name;
    bool background;
    bool shown;
    bool interactable;  // when shown
    ButtonLog onPanel;
    ButtonLog below;
  };
  const Case cases[] = {
      {"shown panel takes the click", true, true, true, {1, 1, 1}, {}},
      {"hidden panel lets it through", true, false, true, {}, {1, 1, 1}},
      {"shown non-interactable panel blocks", true, true, false, {}, {}},
      {"a group alone does not block", false, true, true, {1, 1, 1}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    logs.clear();
    engine::UiButton& below = Button("Below", kRight);
    engine::GameObject& panel = Panel("Panel", c.background);
    Button("OnPanel", kLeft, &panel);
    SetPanel(panel, c.shown);
    panel.GetComponent<engine::UiGroup>()->SetInteractable(c.shown && c.interactable);
    Tap(kLeft);   // the panel's button
    Tap(kRight);  // the button under the panel
    EXPECT_EQ(logs["OnPanel"], c.onPanel);
    EXPECT_EQ(logs["Below"], c.below);
    runtime.Destroy(panel);
    runtime.Destroy(below.Object());
    RunFrames(1);
  }
}

TEST_F(UiSystemTest, NonInteractableButtonIgnoresClicksButStillCoversWhatIsBelow) {
  Button("Below", kLeft, nullptr, {400, 400});
  engine::UiButton& top = Button("Top", kLeft);
  top.SetInteractable(false);
  Tap(kLeft);
  EXPECT_EQ(logs["Top"], ButtonLog{});
  EXPECT_EQ(logs["Below"], ButtonLog{});
  top.SetInteractable(true);
  Tap(kLeft);
  EXPECT_EQ(logs["Top"], (ButtonLog{1, 1, 1}));
}

TEST_F(UiSystemTest, ButtonMadeNonInteractableWhileHeldReleasesWithoutClick) {
  engine::UiButton& button = Button("Double", kLeft);
  Down(kLeft);
  button.SetInteractable(false);
  Up(kLeft);
  EXPECT_EQ(logs["Double"], (ButtonLog{1, 1, 0}));
}

TEST_F(UiSystemTest, LaterSiblingsAndHigherCanvasesAreOnTop) {
  Button("Earlier", kLeft);
  Button("Later", kLeft);
  Tap(kLeft);
  EXPECT_EQ(logs["Later"].clicks, 1);
  EXPECT_EQ(logs["Earlier"].clicks, 0);

  // A canvas made first but sorted higher covers the first canvas.
  engine::GameObject& overlay = scene.CreateObject("Overlay");
  overlay.AddComponent<engine::UiCanvas>(5);
  Button("Overlaid", kLeft, &overlay);
  Tap(kLeft);
  EXPECT_EQ(logs["Overlaid"].clicks, 1);
  EXPECT_EQ(logs["Later"].clicks, 1);
  overlay.GetComponent<engine::UiCanvas>()->SetSortOrder(-5);
  Tap(kLeft);
  EXPECT_EQ(logs["Later"].clicks, 2);
}

// Canvases of one sort order stack in the order of their objects, not of their canvas components,
// and a destroyed canvas leaves the stack.
TEST_F(UiSystemTest, CanvasesOfOneSortOrderStackInTheOrderOfTheirObjects) {
  engine::GameObject& first = scene.CreateObject("First");
  engine::GameObject& second = scene.CreateObject("Second");
  second.AddComponent<engine::UiCanvas>(3);
  Button("OnSecond", kLeft, &second);
  first.AddComponent<engine::UiCanvas>(3);
  Button("OnFirst", kLeft, &first);
  Tap(kLeft);
  EXPECT_EQ(logs["OnSecond"].clicks, 1);
  EXPECT_EQ(logs["OnFirst"].clicks, 0);

  runtime.Destroy(second);
  RunFrames(1);
  Tap(kLeft);
  EXPECT_EQ(logs["OnFirst"].clicks, 1);
}

// The layout is kept while nothing it reads changes; every kind of change between frames must still
// reach the next hit test.
TEST_F(UiSystemTest, AKeptLayoutFollowsEveryChangeMadeBetweenFrames) {
  engine::UiButton& button = Button("Moving", kLeft);
  auto& rect = *button.Object().GetComponent<engine::UiRect>();
  const auto taps = [&](Vec2 at) {
    const int before = logs["Moving"].clicks;
    Tap(at);
    return logs["Moving"].clicks - before;
  };
  EXPECT_EQ(taps(kLeft), 1);
  rect.SetAnchoredPosition(kRight);
  EXPECT_EQ(taps(kLeft), 0);
  EXPECT_EQ(taps(kRight), 1);
  rect.SetSize({10, 10});
  EXPECT_EQ(taps(kRight + Vec2{50, 0}), 0);
  rect.SetSize({200, 100});
  EXPECT_EQ(taps(kRight), 1);
  button.GetTransform().SetLocalScale({0.1f, 0.1f, 1});  // about its centre
  EXPECT_EQ(taps(kRight + Vec2{50, 0}), 0);
  button.GetTransform().SetLocalScale({1, 1, 1});
  EXPECT_EQ(taps(kRight), 1);
  button.SetEnabled(false);
  EXPECT_EQ(taps(kRight), 0);
  button.SetEnabled(true);
  engine::GameObject& cover = Panel("Cover", true);
  EXPECT_EQ(taps(kRight), 0);
  cover.GetComponent<engine::UiGroup>()->SetBlocksRaycasts(false);
  EXPECT_EQ(taps(kRight), 1);
  cover.SetActive(false);
  EXPECT_EQ(taps(kRight), 1);
  button.Object().SetActive(false);
  EXPECT_EQ(taps(kRight), 0);
  button.Object().SetActive(true);
  EXPECT_EQ(taps(kRight), 1);
}

// Only changes inside canvas trees move the revision the layout is kept by; a tree that joins or
// leaves one, or holds a canvas of its own below, still counts.
TEST_F(UiSystemTest, TheLayoutIsKeptThroughWorldChangesAndFollowsTreesThatJoinOrLeaveACanvas) {
  engine::GameObject& world = scene.CreateObject("World");
  engine::UiButton& button = Button("Wandering", kLeft);
  const auto taps = [&] {
    const int before = logs["Wandering"].clicks;
    Tap(kLeft);
    return logs["Wandering"].clicks - before;
  };
  EXPECT_EQ(taps(), 1);

  const uint64_t kept = runtime.LayoutRevision();
  engine::GameObject& effect = scene.CreateObject("Effect", &world.GetTransform());
  effect.AddComponent<engine::UiGroup>();
  effect.GetTransform().SetLocalScale({2, 2, 1});
  effect.SetActive(false);
  runtime.Destroy(effect);
  RunFrames(1);
  EXPECT_EQ(runtime.LayoutRevision(), kept) << "a change outside every canvas tree moved the layout revision";

  button.GetTransform().SetParent(&world.GetTransform(), false);
  EXPECT_EQ(taps(), 0) << "a button moved out of the canvas still catches";
  button.GetTransform().SetParent(&canvas.GetTransform(), false);
  EXPECT_EQ(taps(), 1) << "a button moved back under the canvas does not catch";

  canvas.GetTransform().SetParent(&world.GetTransform(), false);
  world.SetActive(false);
  EXPECT_EQ(taps(), 0) << "a canvas under a deactivated object still catches";
  world.SetActive(true);
  EXPECT_EQ(taps(), 1);
}

TEST_F(UiSystemTest, ChildrenAreAboveTheirParentAndABareButtonCatchesOverItsRect) {
  engine::UiButton& parent = Button("Parent", kLeft, nullptr, {600, 300});
  engine::GameObject& label = scene.CreateObject("Label", &parent.GetTransform());
  label.AddComponent<engine::UiRect>().StretchToParent();
  auto& inner = label.AddComponent<engine::UiButton>();  // no image
  int innerClicks = 0;
  inner.OnClick().Add([&] { ++innerClicks; });
  Tap(kLeft);
  EXPECT_EQ(innerClicks, 1);
  EXPECT_EQ(logs["Parent"].clicks, 0);
  inner.SetEnabled(false);  // a disabled button hands the pointer to the one above it
  Tap(kLeft);
  EXPECT_EQ(logs["Parent"].clicks, 1);
}

TEST_F(UiSystemTest, CanceledTouchReleasesWithoutClick) {
  Button("Steer", kLeft);
  Down(kLeft);
  input.CancelAll();
  RunFrames(1);
  EXPECT_EQ(logs["Steer"], (ButtonLog{1, 1, 0}));
}

TEST_F(UiSystemTest, SeveralFingersOnOneButtonPressOnceAndReleaseWithTheLast) {
  Button("Steer", kLeft);
  Down(kLeft, 1);
  Down(kLeft + Vec2{20, 0}, 2);
  EXPECT_EQ(logs["Steer"].presses, 1);
  Up(kLeft, 1);
  EXPECT_EQ(logs["Steer"].releases, 0);
  Up(kLeft, 2);
  EXPECT_EQ(logs["Steer"].releases, 1);
}

TEST_F(UiSystemTest, HeldButtonLooksPressedAndADisabledOneLooksDisabled) {
  engine::UiButton& button = Button("Steer", kLeft);
  const engine::ButtonColors colors = button.Colors();
  auto* image = button.Object().GetComponent<engine::UiImage>();
  image->SetColor({1, 0, 0, 1});
  Down(kLeft);
  EXPECT_EQ(button.Visual(), engine::ButtonVisual::Pressed);
  EXPECT_EQ(image->DrawColor(), (engine::Color{1, 0, 0, 1} * colors.pressed));
  EXPECT_EQ(image->Color(), (engine::Color{1, 0, 0, 1})) << "the state tint does not overwrite the colour";
  Up(kLeft);
  EXPECT_EQ(button.Visual(), engine::ButtonVisual::Normal);
  button.SetInteractable(false);
  RunFrames(1);
  EXPECT_EQ(button.Visual(), engine::ButtonVisual::Disabled);
  EXPECT_EQ(image->DrawColor(), (engine::Color{1, 0, 0, 1} * colors.disabled));
}

// The groups from a button up to its tree's canvas decide it, in its looks and its clicks alike; a
// group above the canvas is outside the UI tree and reaches neither.
TEST_F(UiSystemTest, GroupsUpToTheCanvasDecideAButtonsLooksAndClicksAndOnesAboveItDoNot) {
  engine::GameObject& panel = Panel("Panel", false);
  engine::UiButton& button = Button("Inside", kLeft, &panel);
  RunFrames(1);
  EXPECT_EQ(button.Visual(), engine::ButtonVisual::Normal);
  panel.GetComponent<engine::UiGroup>()->SetInteractable(false);
  RunFrames(1);
  EXPECT_EQ(button.Visual(), engine::ButtonVisual::Disabled) << "a non-interactable panel leaves its button looking live";
  Tap(kLeft);
  EXPECT_EQ(logs["Inside"].clicks, 0);

  panel.GetComponent<engine::UiGroup>()->SetInteractable(true);
  engine::GameObject& above = scene.CreateObject("Above");
  above.AddComponent<engine::UiGroup>().SetInteractable(false);
  canvas.GetTransform().SetParent(&above.GetTransform(), false);
  RunFrames(1);
  EXPECT_TRUE(button.IsInteractable());
  EXPECT_EQ(button.Visual(), engine::ButtonVisual::Normal);
  Tap(kLeft);
  EXPECT_EQ(logs["Inside"].clicks, 1) << "a group above the canvas kept the click";
}

TEST_F(UiSystemTest, ScriptedClickUsesThePointerPath) {
  Button("Play", kLeft);
  EXPECT_TRUE(ui.Click("Play"));
  EXPECT_EQ(logs["Play"], (ButtonLog{1, 1, 1}));
}

TEST_F(UiSystemTest, ScriptedClickSaysWhyItDidNothing) {
  struct Case {
    const char* name;
    const char* target;
    const char* why;
  };
  const Case cases[] = {
      {"missing", "Nobody", "UI click on 'Nobody' did nothing: there is no active button of that name"},
      {"inactive", "Inactive", "UI click on 'Inactive' did nothing: there is no active button of that name"},
      {"not interactable", "Disabled", "UI click on 'Disabled' did nothing: it is not interactable"},
      {"on a hidden panel", "Hidden", "UI click on 'Hidden' did nothing: its panel lets pointers through (hidden)"},
      {"covered", "Covered", "UI click on 'Covered' did nothing: 'Cover' covers it"},
  };
  Button("Inactive", {100, 100}).Object().SetActive(false);
  Button("Disabled", {100, 300}).SetInteractable(false);
  engine::GameObject& hidden = Panel("HiddenPanel", true);
  Button("Hidden", {100, 500}, &hidden);
  SetPanel(hidden, false);
  Button("Covered", {100, 700});
  Button("Cover", {100, 700});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture capture;
    EXPECT_FALSE(ui.Click(c.target));
    EXPECT_TRUE(capture.Contains(c.why)) << (capture.Lines().empty() ? "" : capture.Lines().back());
    EXPECT_EQ(logs[c.target], ButtonLog{});
  }
}

TEST_F(UiSystemTest, ScriptedClickPicksTheClickableOneOfSeveralWithOneName) {
  engine::GameObject& hidden = Panel("Hidden", true);
  Button("Close", kLeft, &hidden);
  SetPanel(hidden, false);
  Button("Close", kRight);
  EXPECT_TRUE(ui.Click("Close"));
  EXPECT_EQ(logs["Close"].clicks, 1);
}

TEST_F(UiSystemTest, PointerOverUiFollowsRaycastTargets) {
  engine::GameObject& panel = Panel("Panel", true);
  EXPECT_TRUE(ui.IsPointerOverUi(Out(kNowhere)));
  SetPanel(panel, false);
  EXPECT_FALSE(ui.IsPointerOverUi(Out(kNowhere)));
  Button("Play", kLeft);
  EXPECT_TRUE(ui.IsPointerOverUi(Out(kLeft)));
}

TEST_F(UiSystemTest, ThrowingHandlerIsLoggedAndTheOthersStillRun) {
  engine::UiButton& button = Button("Play", kLeft);
  button.OnClick().Add([] { throw std::runtime_error("boom"); });
  engine::LogCapture capture;
  Tap(kLeft);
  EXPECT_EQ(logs["Play"].clicks, 1);
  EXPECT_TRUE(capture.ContainsSubstring("boom"));
}

}  // namespace
