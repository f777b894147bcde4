#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_layout.h"
#include "game/gameplay/game_controller_script.h"
#include "game/gameplay/player_script.h"
#include "support/main_scene_fixture.h"
#include "support/test_name.h"

namespace game::testing {
namespace {

constexpr const char* kBeep = "countdown_beep";
constexpr const char* kKickOff = "kick_off_beep";

class PlayFeedbackTest : public MainSceneFixture {
 protected:
  PlayFeedbackTest() { LoadMain(); }

  engine::NullAudioBackend& Sounds() {
    return dynamic_cast<engine::NullAudioBackend&>(runtime.Service<engine::AudioSystem>()->Backend());
  }

  size_t PlayedCount(const std::string& name) {
    size_t count = 0;
    for (const std::string& played : Sounds().PlayedNames()) count += played == name ? 1 : 0;
    return count;
  }

  // The ball's box on the canvas, as the main camera shows it.
  engine::CanvasRect BallOnCanvas() {
    const PlayerScript* ball = GameControllerScript::Instance()->Player();
    const engine::Bounds2D bounds = ball->Object().GetComponent<engine::Collider2D>()->Bounds();
    const engine::Camera* camera = engine::Camera::Main(runtime);
    const engine::Vec3 low = camera->WorldToScreenPoint({bounds.min.x, bounds.min.y, 0});
    const engine::Vec3 high = camera->WorldToScreenPoint({bounds.max.x, bounds.max.y, 0});
    const engine::Vec2 min = ui.PointerScaler().OutputToCanvas({low.x, low.y});
    const engine::Vec2 max = ui.PointerScaler().OutputToCanvas({high.x, high.y});
    return {min, max - min};
  }

  static bool Overlap(const engine::CanvasRect& a, const engine::CanvasRect& b) {
    return a.min.x < b.Max().x && b.min.x < a.Max().x && a.min.y < b.Max().y && b.min.y < a.Max().y;
  }
};

// Each number gets its beep as it shows, and play begins with a beep of its own.
TEST_F(PlayFeedbackTest, TheCountdownBeepsOncePerNumberAndPlayStartsWithTheKickOff) {
  Click("StartButton");
  Click("SinglePlayerButton");
  ASSERT_TRUE(session.RunUntil([&] { return session.IsShown("CloseTutorialButton"); }, 600));
  Click("CloseTutorialButton");
  std::vector<std::string> beepedOn;
  size_t beeps = 0;
  ASSERT_TRUE(session.RunUntil(
      [&] {
        if (PlayedCount(kBeep) != beeps) {
          beeps = PlayedCount(kBeep);
          beepedOn.push_back(session.TextOf("CountdownText"));
        }
        return GameControllerScript::Instance()->Status() == GameStatus::Play;
      },
      600));
  EXPECT_EQ(beepedOn, (std::vector<std::string>{"3", "2", "1"}));
  EXPECT_EQ(PlayedCount(kKickOff), 1u);
  EXPECT_EQ(Sounds().PlayedNames().back(), kKickOff) << "the kick-off sounds as play begins";
}

struct BallOnScreen {
  const char* name;
  float cameraBelowBall;  // world units, at the goal; the camera then catches up
};

class GoalEffectPlacementTest : public PlayFeedbackTest, public ::testing::WithParamInterface<BallOnScreen> {};

// The goal burst and the hat-trick popup are laid out where the ball is not, for their whole life,
// wherever on the screen the ball is and while the camera catches up with it.
TEST_P(GoalEffectPlacementTest, GoalEffectsNeverCoverTheBall) {
  StartSinglePlayerGame();
  RunFrames(90);
  engine::Transform& camera = engine::Camera::Main(runtime)->GetTransform();
  camera.SetPosition(camera.Position() - engine::Vec3{0, GetParam().cameraBelowBall, 0});
  GameControllerScript& controller = *GameControllerScript::Instance();
  controller.ShowGoalEffect();
  controller.ShowZindarMeme();
  for (int frame = 0; frame < 50; ++frame) {  // the goal burst lives one second
    RunFrames(1);
    engine::UiLayout layout;
    layout.Build(runtime);
    const engine::CanvasRect ball = BallOnCanvas();
    int checked = 0;
    for (const char* effect : {"GoalEffect", "MemePopup"}) {
      for (engine::GameObject* object : Named(effect)) {
        const engine::UiNode* node = layout.Find(*object);
        if (!node) continue;
        ++checked;
        EXPECT_FALSE(Overlap(node->bounds, ball)) << effect << " covers the ball at frame " << frame;
      }
    }
    ASSERT_EQ(checked, 2) << "both effects are laid out at frame " << frame;
  }
}

INSTANTIATE_TEST_SUITE_P(Heights, GoalEffectPlacementTest,
                         ::testing::Values(BallOnScreen{"in the middle", 0}, BallOnScreen{"high", 5},
                                           BallOnScreen{"low", -5}),
                         test_support::CaseName());

// A red card puts a ring on the ball and the time left above it, counting down, gone when it thaws.
TEST_F(PlayFeedbackTest, ARedCardFreezeShowsOnTheBallWithTheSecondsLeft) {
  StartSinglePlayerGame();
  RunFrames(30);
  PlayerScript& ball = *GameControllerScript::Instance()->Player();
  engine::GameObject& card = runtime.Scenes().ActiveScene()->CreateObject("TestRedCard");
  card.SetTag("RedCard");
  auto& sensor = card.AddComponent<engine::BoxCollider2D>();
  sensor.SetTrigger(true);
  const engine::GameObject& badge = *Named("FreezeBadge").at(0);
  const auto badgeAlpha = [&] {
    engine::UiLayout layout;
    layout.Build(runtime);
    const engine::UiNode* node = layout.Find(badge);
    return node ? node->group.alpha : 0.0f;
  };
  EXPECT_EQ(badgeAlpha(), 0) << "no badge before the card";

  ball.OnTriggerEnter2D(sensor);
  std::vector<std::string> countdown;
  for (int frame = 0; frame < 40; ++frame) {
    RunFrames(1);
    ASSERT_EQ(badgeAlpha(), 1) << "frame " << frame;
    engine::UiLayout layout;
    layout.Build(runtime);
    const engine::CanvasRect ring = layout.Find(*Named("FreezeRing").at(0))->bounds;
    const engine::CanvasRect onBall = BallOnCanvas();
    EXPECT_NEAR(ring.Center().x, onBall.Center().x, 1) << "frame " << frame;
    EXPECT_NEAR(ring.Center().y, onBall.Center().y, 1) << "frame " << frame;
    EXPECT_GT(ring.size.y, onBall.size.y) << "the ring goes round the ball";
    const std::string shown = session.TextOf("FreezeSeconds");
    if (countdown.empty() || countdown.back() != shown) countdown.push_back(shown);
  }
  ASSERT_GE(countdown.size(), 5u);
  EXPECT_EQ(countdown.front(), "1.0");
  EXPECT_EQ(countdown[1], "0.9");
  RunFrames(30);
  EXPECT_EQ(badgeAlpha(), 0) << "the badge goes when the freeze ends";
}

class HazardAnnouncementTest : public PlayFeedbackTest {
 protected:
  // Shows the inactive land feature named `name` that stands in view farthest from the ball.
  void ShowFeatureInView(const std::string& name) {
    const engine::Camera* camera = engine::Camera::Main(runtime);
    const float cameraY = camera->GetTransform().Position().y, halfView = camera->OrthographicSize();
    const float ballY = GameControllerScript::Instance()->Player()->GetTransform().Position().y;
    engine::GameObject* pick = nullptr;
    for (engine::GameObject* feature : Named(name)) {
      const float y = feature->GetTransform().Position().y;
      if (feature->ActiveSelf() || !feature->GetTransform().Parent()->Object().ActiveInHierarchy() ||
          std::abs(y - cameraY) > halfView * 0.5f) {
        continue;
      }
      if (!pick || std::abs(y - ballY) > std::abs(pick->GetTransform().Position().y - ballY)) pick = feature;
    }
    ASSERT_NE(pick, nullptr) << "no " << name << " on a land in view";
    pick->SetActive(true);
  }

  // Runs frames, counting each time the banner comes into sight.
  void Watch(int frames) {
    const engine::GameObject& banner = *Named("HazardBanner").at(0);
    for (int i = 0; i < frames; ++i) {
      RunFrames(1);
      engine::UiLayout layout;
      layout.Build(runtime);
      const engine::UiNode* node = layout.Find(banner);
      const bool shown = node && node->group.alpha > 0;
      if (shown && !_wasShown) announced.push_back(session.TextOf("HazardText"));
      _wasShown = shown;
    }
  }

  std::vector<std::string> announced;

 private:
  bool _wasShown = false;
};

// Each kind of hazard is named once, when the first of its kind shows; the shaft's own spike strips,
// there from the start, are not.
TEST_F(HazardAnnouncementTest, EachNewKindOfHazardIsAnnouncedOnceWhenItFirstShows) {
  StartSinglePlayerGame();
  Watch(60);
  EXPECT_TRUE(announced.empty()) << "nothing new in the first second";

  ShowFeatureInView("Spikes");
  Watch(20);
  ShowFeatureInView("Spikes");
  Watch(300);
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0], "SPIKES! One touch ends the game");

  ShowFeatureInView("YellowCard");
  Watch(20);
  ShowFeatureInView("RedCard");
  Watch(300);
  ShowFeatureInView("Spikes");
  Watch(60);
  EXPECT_EQ(announced, (std::vector<std::string>{"SPIKES! One touch ends the game", "CARDS! Two yellows make a red"}));
}

// Two kinds first showing together are named one after the other: the second waits until the first
// one's banner has gone, instead of replacing its line a tenth of a second later.
TEST_F(HazardAnnouncementTest, TwoKindsShowingTogetherAreNamedOneAfterTheOther) {
  StartSinglePlayerGame();
  ShowFeatureInView("Spikes");
  ShowFeatureInView("YellowCard");
  Watch(60);
  EXPECT_EQ(session.TextOf("HazardText"), "SPIKES! One touch ends the game") << "still the first line after 1 s";
  Watch(120);
  ShowFeatureInView("RedCard");  // the first card may have risen out of view meanwhile
  Watch(180);
  EXPECT_EQ(announced, (std::vector<std::string>{"SPIKES! One touch ends the game", "CARDS! Two yellows make a red"}));
}

}  // namespace
}  // namespace game::testing
