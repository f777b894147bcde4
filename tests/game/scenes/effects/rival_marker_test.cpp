/*
 * Checks on which ball a marker shows, in what order it is drawn and on which side of the ball it
 * sits. Race sets up two balls and a game controller that holds this peer's own one, making the
 * other the rival. Each test then places the balls and runs a frame before reading the result. The
 * side also depends on where the marker was before, so the order of the steps in the last test
 * matters.
 */
#include "game/scenes/effects/rival_marker.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "game/gameplay/game_controller_script.h"
#include "game/gameplay/player_script.h"
#include "platform/net/net_fixture.h"
#include "platform/net/network_view.h"

namespace {

using game::RivalMarker;

// MakeBall gives every ball this order, so a ball found at kRivalOrder must have been changed by
// its marker script.
constexpr int32_t kOwnOrder = 10;
// Two below kOwnOrder, which leaves 9 free for the marker: over the rival's ball at 8 and under
// one's own at 10.
constexpr int32_t kRivalOrder = 8;
constexpr float kHeight = 1.1f;  // ball diameters
constexpr float kDiameter = 0.5f;
constexpr int32_t kMaster = 1;

// A race seen by actor 2 (or alone, offline): the master's ball (a scene view, so the master's)
// and this peer's own, which the game controller drives, each with its marker.
class RivalMarkerTest : public NetFixture {
 protected:
  RivalMarkerTest() {
    picture = engine::Sprite::Create(engine::Image(4, 4));
    net.RegisterTemplate("Ball", [this](engine::Scene& s, engine::Transform* parent) -> engine::GameObject& {
      return MakeBall(s, parent, 0);
    });
  }

  // The controller comes last because it needs the PlayerScript of a ball already spawned. The
  // rival is built directly with a fixed view id, while one's own ball goes through Instantiate
  // and so belongs to this peer.
  void Race(bool online) {
    if (online) {
      ConnectOnlineInRoom(2, kMaster);
    } else {
      ConnectOfflineInRoom();
    }
    rival = &MakeBall(scene, nullptr, 5);
    own = net.Instantiate("Ball", {});
    ASSERT_NE(own, nullptr);
    game::GameControllerScript::SceneData controller;
    controller.player = own->GetComponent<game::PlayerScript>();
    scene.CreateObject("GameController").AddComponent<game::GameControllerScript>(controller);
  }

  engine::GameObject& MakeBall(engine::Scene& s, engine::Transform* parent, int32_t viewId) {
    engine::GameObject& ball = s.CreateObject("Ball", parent);
    // The marker is a child of the ball and takes on this scale: a local offset of kHeight, 1.1,
    // becomes 1.1 * 0.5 = 0.55 world units.
    ball.GetTransform().SetLocalScale({kDiameter, kDiameter, 1});
    auto& renderer = ball.AddComponent<engine::SpriteRenderer>(picture);
    renderer.SetSortingOrder(kOwnOrder);
    ball.AddComponent<platform::NetworkView>(viewId);
    ball.AddComponent<game::PlayerScript>(game::PlayerScript::SceneData{});
    engine::GameObject& marker = s.CreateObject("RivalMarker", &ball.GetTransform());
    marker.AddComponent<engine::SpriteRenderer>(picture);
    ball.AddComponent<RivalMarker>(RivalMarker::SceneData{.marker = &marker,
                                                          .ball = &renderer,
                                                          .ownOrder = kOwnOrder,
                                                          .rivalOrder = kRivalOrder,
                                                          .height = kHeight});
    return ball;
  }

  // Looks the child up by the name MakeBall gave it, and has to find it even while it is inactive,
  // since tests ask whether it is hidden.
  static engine::GameObject& MarkerOf(engine::GameObject& ball) {
    return ball.GetTransform().Find("RivalMarker")->Object();
  }
  static int32_t OrderOf(engine::GameObject& object) { return object.GetComponent<engine::SpriteRenderer>()->SortingOrder(); }
  // Where the marker sits from its ball's centre, in world units.
  engine::Vec3 MarkerOffset() { return MarkerOf(*rival).GetTransform().Position() - rival->GetTransform().Position(); }

  std::shared_ptr<engine::Sprite> picture;
  engine::GameObject* rival = nullptr;
  engine::GameObject* own = nullptr;
};

TEST_F(RivalMarkerTest, MarksOnlyTheOtherPlayersBallAndDrawsItUnderOnesOwn) {
  Race(true);
  // Moved well away so that the two balls do not overlap, as neither is given a position when it
  // is made.
  own->GetTransform().SetPosition({5, 0, 0});
  RunFrames(1);
  EXPECT_TRUE(MarkerOf(*rival).ActiveSelf());
  EXPECT_FALSE(MarkerOf(*own).ActiveSelf());
  EXPECT_EQ(OrderOf(*rival), kRivalOrder);
  EXPECT_EQ(OrderOf(MarkerOf(*rival)), kRivalOrder + 1);
  EXPECT_EQ(OrderOf(*own), kOwnOrder);
  EXPECT_LT(OrderOf(MarkerOf(*rival)), OrderOf(*own)) << "the marker never hides one's own ball";
}

TEST_F(RivalMarkerTest, OfflineNoBallIsMarked) {
  Race(false);
  RunFrames(1);
  for (engine::GameObject* ball : {rival, own}) {
    EXPECT_FALSE(MarkerOf(*ball).ActiveSelf());
    // Without a rival the drawing order is left alone too, not just the marker hidden.
    EXPECT_EQ(OrderOf(*ball), kOwnOrder);
  }
}

TEST_F(RivalMarkerTest, GoesBelowWhileOnesOwnBallIsWhereItWouldBeAndBackOnceClear) {
  Race(true);
  // If the marker simply turned with its parent, a quarter turn would carry the 0.55 offset from y
  // over to x, and both checks below would fail.
  rival->GetTransform().SetLocalEulerAngles({0, 0, 90});  // spinning: the marker stays upright
  own->GetTransform().SetPosition({5, 0, 0});
  RunFrames(1);
  EXPECT_NEAR(MarkerOffset().y, kHeight * kDiameter, 1e-4f) << "above, away from one's own ball";
  EXPECT_NEAR(MarkerOffset().x, 0, 1e-4f);

  // The place above the rival is at (0, 0.55), and one's own ball at (0.1, 0.5) is only about 0.11
  // from it, so the marker has to move.
  own->GetTransform().SetPosition({0.1f, kDiameter, 0});
  RunFrames(1);
  EXPECT_NEAR(MarkerOffset().y, -kHeight * kDiameter, 1e-4f) << "below, as one's own ball sits on top";

  // Now 0.55 to the side, slightly more than one diameter of 0.5. The marker is already below and
  // stays there, which holds only because the previous step put it there.
  own->GetTransform().SetPosition({1.1f * kDiameter, kDiameter, 0});
  RunFrames(1);
  EXPECT_LT(MarkerOffset().y, 0) << "just clear: it stays below rather than flicker";

  // At 1.0 to the side, two diameters, the gap is wide enough to return. The switch back therefore
  // lies somewhere between 0.55 and 1.0, farther out than mere contact.
  own->GetTransform().SetPosition({2 * kDiameter, kDiameter, 0});
  RunFrames(1);
  EXPECT_NEAR(MarkerOffset().y, kHeight * kDiameter, 1e-4f) << "well clear: above again";
}

}  // namespace
