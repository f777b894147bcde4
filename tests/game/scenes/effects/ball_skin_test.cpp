/*
 * Spawns network balls with different instantiation data and checks, one frame later, which sprite
 * each shows and what was logged. The data goes through net.Instantiate to a ball built by the
 * registered template, where BallSkin picks from the skins it was given. A value that names no
 * skin gives the default one and a warning, while a spawn with no data leaves the picture as it
 * was and logs nothing.
 */
#include "game/scenes/effects/ball_skin.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "platform/net/net_fixture.h"
#include "platform/net/network_view.h"
#include "support/test_name.h"

namespace {

using game::AvatarVariation;
using game::BallSkin;
using wire::NetValue;

// Serves as the number of skins, so valid values run from 0 to kSkins - 1.
constexpr int32_t kSkins = static_cast<int32_t>(AvatarVariation::length);

struct SkinCase {
  std::string name;
  std::vector<NetValue> data;  // the spawn's instantiation data
  AvatarVariation worn;        // the skin the ball shows
  // Empty when the skin is accepted; otherwise the line logged before the one that says what the
  // ball wears.
  std::optional<std::string> warning;
};

// A network ball as the game's template makes it, in a room of this peer's own; each skin's
// picture is told apart by its width.
class BallSkinTest : public NetFixture {
 protected:
  // Sprite i is 1 + i pixels wide and sits at index i, the order in which the enum values look it
  // up. The template reads the list when a ball is spawned, after this loop has filled it.
  BallSkinTest() {
    for (int32_t i = 0; i < kSkins; ++i) skins.push_back(engine::Sprite::Create(engine::Image(1 + i, 1)));
    net.RegisterTemplate("Ball", [this](engine::Scene& s, engine::Transform* parent) -> engine::GameObject& {
      engine::GameObject& ball = s.CreateObject("Ball", parent);
      auto& renderer = ball.AddComponent<engine::SpriteRenderer>(scenePicture);
      ball.AddComponent<platform::NetworkView>();
      ball.AddComponent<BallSkin>(BallSkin::SceneData{skins, engine::Ref<engine::SpriteRenderer>(&renderer)});
      return ball;
    });
  }

  // The picture the ball shows a frame after it was spawned with `data`.
  std::shared_ptr<engine::Sprite> SpawnedWith(std::vector<NetValue> data) {
    engine::GameObject* ball = net.Instantiate("Ball", {}, {}, 0, std::move(data));
    // ASSERT_NE cannot be used in a function that returns a value, so a failed spawn is recorded
    // here and the return below guards against the null pointer.
    EXPECT_NE(ball, nullptr);
    RunFrames(1);
    return ball ? ball->GetComponent<engine::SpriteRenderer>()->GetSprite() : nullptr;
  }

  std::shared_ptr<engine::Sprite> scenePicture = engine::Sprite::Create(engine::Image(40, 40));
  std::vector<std::shared_ptr<engine::Sprite>> skins;
  engine::LogCapture log;
};

// Adds the parameter to the shared fixture in a class of its own, which lets BallSkinTest stay
// usable with plain TEST_F.
class BallSkinTableTest : public BallSkinTest, public ::testing::WithParamInterface<SkinCase> {};

TEST_P(BallSkinTableTest, DressesTheBallInTheSkinItsSpawnNames) {
  const SkinCase& c = GetParam();
  ConnectOfflineInRoom();
  // The whole log is compared below, so anything written while joining the room has to be dropped
  // first.
  log.Clear();
  // Compares the pointers, so the ball must show the very sprite from the list and not merely one
  // of equal size.
  EXPECT_EQ(SpawnedWith(c.data), skins[static_cast<size_t>(c.worn)]);
  std::vector<std::string> expected;
  if (c.warning) expected.push_back(*c.warning);
  expected.push_back("Ball 1001 wears skin " + std::string(game::AvatarVariationName(c.worn)));
  EXPECT_EQ(log.Lines(), expected);
}

// With eight skins the values 0 and 7 are the ends of the range, and 8 and -1 are the first ones
// outside it. The text case names a real skin and is still refused, because only a number is
// taken.
INSTANTIATE_TEST_SUITE_P(
    Spawns, BallSkinTableTest,
    ::testing::Values(
        SkinCase{"the default skin", {NetValue(0)}, AvatarVariation::Ball, std::nullopt},
        SkinCase{"a bought skin", {NetValue(5)}, AvatarVariation::Purple_Ball, std::nullopt},
        SkinCase{"the last skin", {NetValue(kSkins - 1)}, AvatarVariation::Gold_Ball, std::nullopt},
        SkinCase{"one past the last skin", {NetValue(kSkins)}, AvatarVariation::Ball,
                 "Ball view 1001: skin 8 is no skin; it wears the default skin"},
        SkinCase{"a negative kind", {NetValue(-1)}, AvatarVariation::Ball,
                 "Ball view 1001: skin -1 is no skin; it wears the default skin"},
        SkinCase{"a kind sent as text", {NetValue("Gold_Ball")}, AvatarVariation::Ball,
                 "Ball view 1001: skin sent as a string is no skin; it wears the default skin"}),
    test_support::CaseName());

TEST_F(BallSkinTest, ABallWithoutInstantiationDataKeepsItsPicture) {
  ConnectOfflineInRoom();
  log.Clear();
  // Missing data is not the same as skin 0: that would show skins[0] and log a line.
  EXPECT_EQ(SpawnedWith({}), scenePicture);
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
