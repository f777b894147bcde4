/*
 * Checks how the avatar keeper unlocks, wears and stores ball skins. Each test fills a preference
 * store if it needs to, starts a small scene over it, calls the keeper and then looks at three
 * things: the keeper's state, the pictures on the ball and in the shop, and the stored values. The
 * scene can be restarted while the store stays open, which is how stored values are shown to
 * survive. Pictures are compared as shared pointers, so a test passes only when the very same
 * sprite object is in place.
 */
#include "game/screens/player_avatar_script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "wire/utf.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui_image.h"
#include "game/gameplay/game_controller_script.h"
#include "game/gameplay/player_script.h"
#include "game/store/scrambled_prefs.h"
#include "game/store/security.h"
#include "game/screens/ui_script.h"
#include "platform/net/multiplayer_service.h"
#include "platform/net/network_view.h"
#include "support/temp_folder.h"

namespace game {
namespace {

// The enum's last entry, `length`, serves as the count of kinds, eight here. It is no skin itself.
constexpr int32_t kKinds = static_cast<int32_t>(AvatarVariation::length);

// Kind 3 is stored under "AvatarUnlocked-3".
std::string UnlockedKey(int32_t index) { return "AvatarUnlocked-" + std::to_string(index); }

// Every key the keeper stores, in a fixed order: the eight unlock flags, then the worn skin.
std::vector<std::string> AllKeys() {
  std::vector<std::string> keys;
  for (int32_t i = 0; i < kKinds; ++i) keys.push_back(UnlockedKey(i));
  keys.push_back("CurrentAvatarType");
  return keys;
}

// The scene "Main" as far as the keeper sees it: a controller that hands out a ball (wearing the
// scene's own picture) and a screen controller with the shop's ball picture, and the keeper itself.
// The preference store outlives restarts of the scene, as it outlives the app.
class PlayerAvatarScriptTest : public ::testing::Test {
 protected:
  PlayerAvatarScriptTest() {
    // Opened in the body because _folder is declared after `store`, so it does not exist yet when
    // `store` is initialized.
    store = engine::PreferenceStore::Open(_folder / "prefs.db");
    // One sprite object per kind, so a pointer tells which skin is worn.
    for (int32_t i = 0; i < kKinds; ++i) pictures.push_back(engine::Sprite::Create(engine::Image(1 + i, 1)));
  }

  // The scene goes first because its runtime holds a plain pointer to the store. The store is then
  // closed by hand, since by declaration order _folder would be destroyed ahead of it, with the
  // database still open inside.
  ~PlayerAvatarScriptTest() override {
    _rig.reset();
    store.reset();
  }

  // Entry i of kind i with picture i; Ball free, the others for coins.
  std::vector<PlayerAvatar> EightSkins() const {
    std::vector<PlayerAvatar> list;
    for (int32_t i = 0; i < kKinds; ++i) {
      PlayerAvatar skin;
      skin.AvatarType = static_cast<AvatarVariation>(i);
      skin.Sprite = pictures[static_cast<size_t>(i)];
      skin.UnlockOption = i == 0 ? UnlockOption::Free : UnlockOption::Coin_Paid;
      // Kind 3 costs 150, for example, and kind 0 costs nothing.
      skin.AmountUnlock = static_cast<float>(50 * i);
      list.push_back(skin);
    }
    return list;
  }

  // (Re)starts the scene and runs one frame, so the keeper's scene start has run.
  PlayerAvatarScript& StartScene(std::optional<std::vector<PlayerAvatar>> list = std::nullopt) {
    // The old scene is torn down before the new one is built; assigning directly would leave both
    // alive for a moment. References to the former keeper are invalid from here on.
    _rig.reset();
    _rig = std::make_unique<Rig>(*store, list ? std::move(*list) : EightSkins(), scenePicture, shopPicture);
    _rig->runtime.RunFrame(engine::GameTime::kFrameSeconds);
    return *_rig->keeper;
  }

  // Both pictures are read through the running scene, so StartScene must have been called before.
  const std::shared_ptr<engine::Sprite>& BallPicture() const { return _rig->ball->GetSprite(); }
  const std::shared_ptr<engine::Sprite>& ShopPicture() const { return _rig->shop->GetSprite(); }

  void Store(const std::string& key, const std::string& value) { ScrambledWrite(*store, key, value); }
  // The plain stored value, or "absent".
  std::string Stored(const std::string& key) const {
    // The store knows keys only by their hash, so the lookup has to hash the name in its UTF-16
    // form. Asking first keeps a missing key apart from a stored "0".
    if (!store->HasKey(Security::EncriptMD5(wire::Utf8ToUtf16(key)))) return "absent";
    return ScrambledRead(*store, key);
  }
  std::vector<std::string> StoredAll() const {
    std::vector<std::string> values;
    for (const std::string& key : AllKeys()) values.push_back(Stored(key));
    return values;
  }

  engine::LogCapture log;
  std::unique_ptr<engine::PreferenceStore> store;
  std::vector<std::shared_ptr<engine::Sprite>> pictures;
  // Two more sprites that belong to no skin: finding them still in place means that no skin was
  // put on.
  std::shared_ptr<engine::Sprite> scenePicture = engine::Sprite::Create(engine::Image(20, 20));
  std::shared_ptr<engine::Sprite> shopPicture = engine::Sprite::Create(engine::Image(30, 30));

 private:
  struct Rig {
    Rig(engine::PreferenceStore& store, std::vector<PlayerAvatar> list, const std::shared_ptr<engine::Sprite>& onBall,
        const std::shared_ptr<engine::Sprite>& inShop)
        : scene(runtime.Scenes().CreateScene("Main")) {
      // The store is registered before any object is made, so it is there for the keeper's scene
      // start.
      runtime.SetService<engine::PreferenceStore>(&store);
      // The keeper is created last, after the ball, the shop picture and the controller that leads
      // to them.
      runtime.BeginConstruction();
      engine::GameObject& ballObject = scene.CreateObject("Ball");
      ballObject.SetTag("Player");
      ballObject.AddComponent<platform::NetworkView>(1);
      ball = &ballObject.AddComponent<engine::SpriteRenderer>(onBall);
      auto& player = ballObject.AddComponent<PlayerScript>(PlayerScript::SceneData{});
      engine::GameObject& shopObject = scene.CreateObject("ImgBall");
      shop = &shopObject.AddComponent<engine::UiImage>(inShop);
      UIScript::SceneData screens;
      screens.imgBall = shop;
      engine::GameObject& canvas = scene.CreateObject("Canvas");
      auto& ui = canvas.AddComponent<UIScript>(std::move(screens));
      canvas.SetActive(false);  // only its ball picture matters here; asleep, it asks for no other scene data
      GameControllerScript::SceneData game;
      game.ui = &ui;
      game.player = &player;
      scene.CreateObject("GameController").AddComponent<GameControllerScript>(std::move(game));
      keeper = &scene.CreateObject("PlayerAvatar")
                    .AddComponent<PlayerAvatarScript>(PlayerAvatarScript::SceneData{std::move(list)});
      runtime.EndConstruction();
    }
    // Takes the store out of the runtime before the members are destroyed, as the runtime does not
    // own it.
    ~Rig() { runtime.SetService<engine::PreferenceStore>(nullptr); }

    // The order matters: `network` and `scene` are both initialized from `runtime`, so it has to
    // be declared first.
    engine::Runtime runtime;
    platform::MultiplayerService network{runtime};
    engine::Scene& scene;
    engine::SpriteRenderer* ball = nullptr;
    engine::UiImage* shop = nullptr;
    PlayerAvatarScript* keeper = nullptr;
  };

  test_support::TempFolder _folder{"skins"};
  std::unique_ptr<Rig> _rig;
};

// Even the free kind 0 counts as locked until something unlocks it. Ball is the current kind only
// because nothing is stored, and starting the scene must not write the defaults back.
TEST_F(PlayerAvatarScriptTest, FirstStartOwnsNothingWearsTheScenePictureAndStoresNothing) {
  PlayerAvatarScript& keeper = StartScene();

  for (const PlayerAvatar& skin : keeper.AvatarVariationList()) {
    EXPECT_FALSE(skin.IsUnlock) << AvatarVariationName(skin.AvatarType);
  }
  EXPECT_EQ(keeper.CurrType(), AvatarVariation::Ball);
  EXPECT_EQ(BallPicture(), scenePicture);
  EXPECT_EQ(ShopPicture(), shopPicture);
  EXPECT_EQ(StoredAll(), std::vector<std::string>(AllKeys().size(), "absent"));
}

TEST_F(PlayerAvatarScriptTest, EverySaveRewritesAllEightFlagsAndTheWornSkin) {
  // Values no save would write: each key must be overwritten, not only the touched ones.
  for (const std::string& key : AllKeys()) Store(key, "7");
  PlayerAvatarScript& keeper = StartScene();

  keeper.UnlockAvatar(AvatarVariation::Green_Ball);
  // The flags stored as "7" were read as locked and are written back as "0"; only index 3, the
  // unlocked Green_Ball, becomes "1".
  EXPECT_EQ(StoredAll(), (std::vector<std::string>{"0", "0", "0", "1", "0", "0", "0", "0", "7"}))
      << "the worn kind read as 7 stays 7: no entry has it, so nothing changed it";

  keeper.ChangeAvatar(AvatarVariation::Green_Ball);
  // Wearing the skin replaces the 7 with Green_Ball's number, 3, and leaves the flags as they
  // were.
  EXPECT_EQ(StoredAll(), (std::vector<std::string>{"0", "0", "0", "1", "0", "0", "0", "0", "3"}));
  EXPECT_EQ(BallPicture(), pictures[3]);
  EXPECT_EQ(ShopPicture(), pictures[3]);
}

TEST_F(PlayerAvatarScriptTest, ChangingToALockedSkinChangesNothing) {
  // Kinds 0 and 2 are owned and 2 is worn, so a refused change has to leave a real skin in place.
  Store(UnlockedKey(0), "1");
  Store(UnlockedKey(2), "1");
  Store("CurrentAvatarType", "2");
  PlayerAvatarScript& keeper = StartScene();
  const std::vector<std::string> before = StoredAll();

  // Red_Ball and Gold_Ball have entries that are not unlocked, while `length` has no entry at all;
  // all three must be refused alike.
  for (const AvatarVariation locked :
       {AvatarVariation::Red_Ball, AvatarVariation::Gold_Ball, AvatarVariation::length}) {
    keeper.ChangeAvatar(locked);

    EXPECT_EQ(keeper.CurrType(), AvatarVariation::Yellow_Ball) << AvatarVariationName(locked);
    EXPECT_EQ(BallPicture(), pictures[2]) << AvatarVariationName(locked);
    EXPECT_EQ(ShopPicture(), pictures[2]) << AvatarVariationName(locked);
    EXPECT_EQ(StoredAll(), before) << AvatarVariationName(locked);
  }
}

// Ball is already the current kind, but it is not unlocked, so asking for it must neither save nor
// replace the scene's picture.
TEST_F(PlayerAvatarScriptTest, ALockedChangeOnAFreshStoreWritesNothing) {
  PlayerAvatarScript& keeper = StartScene();
  keeper.ChangeAvatar(AvatarVariation::Ball);
  EXPECT_EQ(StoredAll(), std::vector<std::string>(AllKeys().size(), "absent"));
  EXPECT_EQ(BallPicture(), scenePicture);
}

TEST_F(PlayerAvatarScriptTest, ARestartWearsTheStoredSkinOnBallAndShop) {
  PlayerAvatarScript& first = StartScene();
  first.UnlockAvatar(AvatarVariation::Red_Ball);
  first.ChangeAvatar(AvatarVariation::Red_Ball);

  // Destroys the first scene, so `first` must not be used after this. Only the store carries the
  // skin over.
  PlayerAvatarScript& again = StartScene();

  EXPECT_EQ(again.CurrType(), AvatarVariation::Red_Ball);
  EXPECT_EQ(BallPicture(), pictures[1]);
  EXPECT_EQ(ShopPicture(), pictures[1]);
  for (const PlayerAvatar& skin : again.AvatarVariationList()) {
    EXPECT_EQ(skin.IsUnlock, skin.AvatarType == AvatarVariation::Red_Ball) << AvatarVariationName(skin.AvatarType);
  }
}

// Owning and wearing are read separately. The current kind keeps the stored number even when the
// skin is locked or has no entry, but the pictures change only if an entry of that kind exists and
// is owned.
TEST_F(PlayerAvatarScriptTest, StoredValuesReadAtSceneStart) {
  struct Case {
    const char* what;
    const char* unlocked;  // stored under "AvatarUnlocked-4"
    const char* worn;      // stored under "CurrentAvatarType"
    bool owned;
    AvatarVariation currType;
    bool wearsIt;
  };
  const auto blue = AvatarVariation::Blue_Ball;
  // In the last row "blue" is read as 0, which is Ball; kind 0 has no stored flag, so the scene's
  // picture stays although kind 4 is owned.
  const Case cases[] = {
      {"owned and worn", "1", "4", true, blue, true},
      {"worn but not owned", "0", "4", false, blue, false},
      {"only 1 means owned", "2", "4", false, blue, false},
      {"a damaged flag reads as 0", "yes", "4", false, blue, false},
      {"a worn kind that no entry has", "1", "42", true, static_cast<AvatarVariation>(42), false},
      {"a damaged worn kind reads as 0", "1", "blue", true, AvatarVariation::Ball, false},
  };
  for (const Case& c : cases) {
    // Both keys are rewritten in every round, so nothing carries over from the case before,
    // although the store is shared.
    Store(UnlockedKey(4), c.unlocked);
    Store("CurrentAvatarType", c.worn);

    PlayerAvatarScript& keeper = StartScene();

    EXPECT_EQ(keeper.AvatarVariationList()[4].IsUnlock, c.owned) << c.what;
    EXPECT_EQ(keeper.CurrType(), c.currType) << c.what;
    EXPECT_EQ(BallPicture(), c.wearsIt ? pictures[4] : scenePicture) << c.what;
    EXPECT_EQ(ShopPicture(), c.wearsIt ? pictures[4] : shopPicture) << c.what;
  }
}

// An entry's kind comes from its AvatarType and not from its place in the list. Unlocking has to
// reach entries 2 and 3 alike, and of the two pictures the later one, pictures[3], ends up on the
// ball.
TEST_F(PlayerAvatarScriptTest, UnlockMarksEveryEntryOfTheKindAndTheLastOneIsWorn) {
  std::vector<PlayerAvatar> list = EightSkins();
  list[3].AvatarType = AvatarVariation::Yellow_Ball;  // two Yellow_Ball entries, 2 and 3
  PlayerAvatarScript& keeper = StartScene(std::move(list));

  keeper.UnlockAvatar(AvatarVariation::Yellow_Ball);
  keeper.ChangeAvatar(AvatarVariation::Yellow_Ball);

  EXPECT_TRUE(keeper.AvatarVariationList()[2].IsUnlock);
  EXPECT_TRUE(keeper.AvatarVariationList()[3].IsUnlock);
  EXPECT_EQ(BallPicture(), pictures[3]);
  // The mismatch between place and kind is reported in the log, but the list is used all the same.
  EXPECT_TRUE(log.ContainsSubstring("PlayerAvatarScript: skin entry 3 is of kind 2"));
}

TEST_F(PlayerAvatarScriptTest, ABrokenListIsReportedWhenTheSceneWakes) {
  std::vector<PlayerAvatar> shortList = EightSkins();
  shortList.pop_back();
  StartScene(std::move(shortList));
  EXPECT_TRUE(log.ContainsSubstring("PlayerAvatarScript: the skin list has 7 entries instead of 8"));

  // The log still holds the lines of the first start; this check looks for a different message, so
  // those cannot satisfy it.
  std::vector<PlayerAvatar> noneOffered = EightSkins();
  for (PlayerAvatar& skin : noneOffered) skin.IsAvailable = false;
  StartScene(std::move(noneOffered));
  EXPECT_TRUE(log.ContainsSubstring("PlayerAvatarScript: no skin is available"));
}

}  // namespace
}  // namespace game
