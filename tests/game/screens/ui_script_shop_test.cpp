/*
 * Tests the skin shop in two ways. UIScriptShopTest puts together a small scene by hand and calls
 * the screen controller directly, which allows exact checks of paging, gifts, prices, purchases
 * and number texts. ShopSceneTest loads the main scene and goes through its buttons, to show that
 * they are wired to the same behaviour. In the small scene a test may change skins first, then
 * calls Build, and only then uses ui, wallet and keeper, which are null until Build has run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/gameplay/coin_script.h"
#include "game/gameplay/game_controller_script.h"
#include "game/gameplay/player_script.h"
#include "support/main_scene_fixture.h"
#include "game/screens/player_avatar_script.h"
#include "game/screens/ui_script.h"
#include "platform/net/multiplayer_service.h"
#include "platform/net/network_view.h"
#include "support/temp_folder.h"
#include "support/test_name.h"

namespace game {
namespace {

// The enum's last member serves as the number of kinds, so skins and pictures grow along with the
// enum.
constexpr int32_t kKinds = static_cast<int32_t>(AvatarVariation::length);

// The shop as far as it reaches: the screen controller with the shop's fields, a ball, the skin
// keeper, the coin wallet and the game controller that hands them out, over a preference store in a
// folder of this test. Skin 0 is owned and worn from the start; skin i costs 50 * i unless the test
// changes the list.
class UIScriptShopTest : public ::testing::Test {
 protected:
  UIScriptShopTest() {
    _store = engine::PreferenceStore::Open(_folder / "prefs.db");
    runtime.SetService<engine::PreferenceStore>(_store.get());
    // One sprite object per kind, with the index equal to the kind. The tests compare sprite
    // pointers, so each kind needs an object of its own.
    for (int32_t i = 0; i < kKinds; ++i) pictures.push_back(engine::Sprite::Create(engine::Image(1 + i, 1)));
    for (int32_t i = 0; i < kKinds; ++i) {
      PlayerAvatar skin;
      skin.AvatarType = static_cast<AvatarVariation>(i);
      skin.Sprite = pictures[static_cast<size_t>(i)];
      skin.UnlockOption = i == 0 ? UnlockOption::Free : UnlockOption::Coin_Paid;
      skin.AmountUnlock = static_cast<float>(50 * i);
      skins.push_back(skin);
    }
  }

  ~UIScriptShopTest() override {
    // The runtime holds only a plain pointer to the store and, being declared earlier, is
    // destroyed after it. Taking the service out first keeps the runtime from being left with a
    // pointer to a closed store.
    runtime.SetService<engine::PreferenceStore>(nullptr);
    _store.reset();
  }

  // Builds the scene from `skins` and runs one frame, so every Start has run; owns and wears skin 0.
  void Build() {
    runtime.BeginConstruction();
    engine::GameObject& ballObject = scene.CreateObject("Ball");
    ballObject.SetTag("Player");
    ballObject.AddComponent<platform::NetworkView>(1);
    ballPicture = &ballObject.AddComponent<engine::SpriteRenderer>(pictures[0]);
    auto& player = ballObject.AddComponent<PlayerScript>(PlayerScript::SceneData{});
    UIScript::SceneData screens;
    shopMenu = &scene.CreateObject("ShopMenu").AddComponent<engine::UiGroup>();
    screens.shopMenu = shopMenu;
    screens.txtShopCoin = shopCoin = &Text("TxtShopCoin");
    screens.txt_CoinPrice = price = &Text("TxtCoinPrice");
    screens.txt_BuyValidation = message = &Text("TxtBuyValidation");
    buyButton = &scene.CreateObject("BtnCoinPrice");
    screens.btnCoinPrice = buyButton;
    screens.imgBall = shopPicture = &scene.CreateObject("ImgBall").AddComponent<engine::UiImage>(pictures[0]);
    engine::GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<platform::NetworkView>(2);
    ui = &canvas.AddComponent<UIScript>(std::move(screens));
    // The game controller comes last because its data needs pointers to the screen controller,
    // ball, wallet and keeper made above.
    GameControllerScript::SceneData game;
    game.ui = ui;
    game.player = &player;
    wallet = &scene.CreateObject("Wallet").AddComponent<CoinScript>(CoinScript::SceneData{});
    game.coin = wallet;
    keeper = &scene.CreateObject("PlayerAvatar").AddComponent<PlayerAvatarScript>(PlayerAvatarScript::SceneData{skins});
    game.playerAvatar = keeper;
    scene.CreateObject("GameController").AddComponent<GameControllerScript>(std::move(game));
    runtime.EndConstruction();
    runtime.RunFrame(engine::GameTime::kFrameSeconds);
    // Skin 0 is handed over directly and not through the shop, so a test starts without the
    // message that a free gift leaves behind.
    keeper->UnlockAvatar(AvatarVariation::Ball);
    keeper->ChangeAvatar(AvatarVariation::Ball);
  }

  // Makes a new object at each call and does not look up an old one, so it is called once per name
  // and the reference is kept.
  engine::UiText& Text(const std::string& name) { return scene.CreateObject(name).AddComponent<engine::UiText>(); }

  // The kind whose picture the shop shows.
  AvatarVariation Shown() const {
    const auto found = std::find(pictures.begin(), pictures.end(), shopPicture->GetSprite());
    return static_cast<AvatarVariation>(found - pictures.begin());
  }
  // Uses the kind as an index, which holds because the constructor fills skins in enum order.
  bool Owns(AvatarVariation kind) const {
    return keeper->AvatarVariationList()[static_cast<size_t>(kind)].IsUnlock;
  }

  engine::LogCapture log;  // the screen controller reports the scene data this rig leaves out
  // Has to come before network and scene, which are both initialised from it.
  engine::Runtime runtime;
  platform::MultiplayerService network{runtime};
  engine::Scene& scene = runtime.Scenes().CreateScene("Main");
  std::vector<std::shared_ptr<engine::Sprite>> pictures;
  std::vector<PlayerAvatar> skins;
  UIScript* ui = nullptr;
  PlayerAvatarScript* keeper = nullptr;
  CoinScript* wallet = nullptr;
  engine::SpriteRenderer* ballPicture = nullptr;
  engine::UiImage* shopPicture = nullptr;
  engine::UiGroup* shopMenu = nullptr;
  engine::UiText* shopCoin = nullptr;
  engine::UiText* price = nullptr;
  engine::UiText* message = nullptr;
  engine::GameObject* buyButton = nullptr;

 private:
  // Declared before the store, so the store is closed before the folder object goes.
  test_support::TempFolder _folder{"shop"};
  std::unique_ptr<engine::PreferenceStore> _store;
};

TEST_F(UIScriptShopTest, StartsClosedAndOpensAtTheWornSkin) {
  Build();
  EXPECT_EQ(shopMenu->Alpha(), 0.0f);
  EXPECT_FALSE(buyButton->ActiveSelf());
  // The worn skin is changed behind the shop's back, so opening must ask the keeper and cannot
  // rely on the picture it was built with.
  keeper->UnlockAvatar(AvatarVariation::Blue_Ball);
  keeper->ChangeAvatar(AvatarVariation::Blue_Ball);

  ui->Click_Open_ShopMenu();
  EXPECT_EQ(shopMenu->Alpha(), 1.0f);
  EXPECT_EQ(Shown(), AvatarVariation::Blue_Ball);
  ui->Click_Close_ShopMenu();
  EXPECT_EQ(shopMenu->Alpha(), 0.0f);
}

// Paging wraps on the eight kinds and steps over what the shop does not offer, in the paging direction.
struct PagingCase {
  const char* name;
  AvatarVariation from;
  bool right;
  // Indexes of the skins taken off offer before the scene is built.
  std::vector<int32_t> unavailable;
  AvatarVariation expected;
};

class UIScriptShopPagingTest : public UIScriptShopTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(UIScriptShopPagingTest, ShowsTheNextOfferedSkin) {
  const PagingCase& c = GetParam();
  for (int32_t index : c.unavailable) skins[static_cast<size_t>(index)].IsAvailable = false;
  // Skin 0 would otherwise be the one free skin, and a case that lands on it would take the gift
  // path. The change must come before Build, which passes the skins on to the keeper.
  for (PlayerAvatar& skin : skins) skin.UnlockOption = UnlockOption::Coin_Paid;  // paging owns nothing new
  Build();
  ui->ChangeBall(static_cast<int32_t>(c.from), true);
  // Confirms the starting point, so that a wrong result below can only come from the arrow.
  ASSERT_EQ(Shown(), c.from);

  c.right ? ui->Click_RightBtn_ChangeBall() : ui->Click_LeftBtn_ChangeBall();
  EXPECT_EQ(Shown(), c.expected);
}

// The two longest cases cross the end of the list over two missing skins. Going right from
// Black_Ball, 6, the step to 7 is not offered, the wrap to 0 is not offered either, and it stops
// at 1, Red_Ball. Going left from 1 takes the same way back over 0 and 7 to 6.
INSTANTIATE_TEST_SUITE_P(
    Arrows, UIScriptShopPagingTest,
    ::testing::Values(PagingCase{"RightFromGoldWrapsToBall", AvatarVariation::Gold_Ball, true, {}, AvatarVariation::Ball},
                      PagingCase{"LeftFromBallWrapsToGold", AvatarVariation::Ball, false, {}, AvatarVariation::Gold_Ball},
                      PagingCase{"RightSkipsGreen", AvatarVariation::Yellow_Ball, true, {3}, AvatarVariation::Blue_Ball},
                      PagingCase{"LeftSkipsGreen", AvatarVariation::Blue_Ball, false, {3}, AvatarVariation::Yellow_Ball},
                      PagingCase{"RightSkipsAcrossTheWrap", AvatarVariation::Black_Ball, true, {7, 0}, AvatarVariation::Red_Ball},
                      PagingCase{"LeftSkipsAcrossTheWrap", AvatarVariation::Red_Ball, false, {0, 7}, AvatarVariation::Black_Ball}),
    test_support::CaseName());

TEST_F(UIScriptShopTest, PagingOntoAnOwnedSkinWearsItAndOntoALockedOneOnlyShowsIt) {
  Build();
  keeper->UnlockAvatar(AvatarVariation::Red_Ball);

  ui->ChangeBall(1, true);
  EXPECT_EQ(keeper->CurrType(), AvatarVariation::Red_Ball);
  EXPECT_EQ(ballPicture->GetSprite(), pictures[1]);
  EXPECT_FALSE(buyButton->ActiveSelf());

  // Moves from the owned skin 1 to the locked skin 2, priced at 50 * 2 = 100. The shop's picture
  // moves on, while the keeper and the ball stay with skin 1.
  ui->Click_RightBtn_ChangeBall();
  EXPECT_EQ(Shown(), AvatarVariation::Yellow_Ball);
  EXPECT_EQ(keeper->CurrType(), AvatarVariation::Red_Ball);
  EXPECT_EQ(ballPicture->GetSprite(), pictures[1]);
  EXPECT_TRUE(buyButton->ActiveSelf());
  EXPECT_EQ(price->Text(), "100");
  EXPECT_EQ(message->Text(), "");
}

TEST_F(UIScriptShopTest, AFreeSkinIsGivenOnTheFirstVisitOnly) {
  skins[5].UnlockOption = UnlockOption::Free;
  Build();

  ui->ChangeBall(5, true);
  EXPECT_TRUE(Owns(AvatarVariation::Purple_Ball));
  EXPECT_EQ(keeper->CurrType(), AvatarVariation::Purple_Ball);
  EXPECT_EQ(message->Text(), "Free purchased...");
  EXPECT_FALSE(buyButton->ActiveSelf());

  // Leaves for another skin and comes back, since only a fresh visit can show that the gift is not
  // announced twice. The skin is still worn on return because it is now owned.
  ui->ChangeBall(0, true);
  ui->ChangeBall(5, true);
  EXPECT_EQ(message->Text(), "");
  EXPECT_EQ(keeper->CurrType(), AvatarVariation::Purple_Ball);
}

TEST_F(UIScriptShopTest, ABalanceEqualToThePriceBuysAndLeavesNothing) {
  skins[3].AmountUnlock = 150;
  Build();
  wallet->SetValue(150);
  ui->ChangeBall(3, true);

  ui->Click_BuyWithCoin();
  EXPECT_EQ(wallet->Value(), 0.0f);
  EXPECT_TRUE(Owns(AvatarVariation::Green_Ball));
  EXPECT_EQ(keeper->CurrType(), AvatarVariation::Green_Ball);
  EXPECT_EQ(ballPicture->GetSprite(), pictures[3]);
  EXPECT_FALSE(buyButton->ActiveSelf());
  EXPECT_EQ(message->Text(), "Has been purchased...");
  // The wallet, the skin and the message are checked straight after the click. The balance text is
  // read only after a frame, in which the screen picks up the new value.
  runtime.RunFrame(engine::GameTime::kFrameSeconds);
  EXPECT_EQ(shopCoin->Text(), "0");
}

TEST_F(UIScriptShopTest, TooFewCoinsChangeNothing) {
  Build();
  // Half a coin short of 150. Shown without decimals this balance also reads as 150, so the
  // purchase has to compare the real amounts and not the rounded ones.
  wallet->SetValue(149.5f);
  ui->ChangeBall(3, true);

  ui->Click_BuyWithCoin();
  EXPECT_EQ(message->Text(), "Not enough coin!");
  EXPECT_EQ(wallet->Value(), 149.5f);
  EXPECT_FALSE(Owns(AvatarVariation::Green_Ball));
  EXPECT_EQ(keeper->CurrType(), AvatarVariation::Ball);
  EXPECT_EQ(ballPicture->GetSprite(), pictures[0]);
  EXPECT_TRUE(buyButton->ActiveSelf());
}

TEST_F(UIScriptShopTest, BuyingAnOwnedOrFreeSkinDoesNothing) {
  skins[2].UnlockOption = UnlockOption::Free;
  Build();
  wallet->SetValue(1000);
  // Visiting the free skin already gives it away, so the buy click meets an owned skin. The 1000
  // coins would be plenty, and the message still in place shows that the click did not write a new
  // one.
  ui->ChangeBall(2, true);

  ui->Click_BuyWithCoin();
  EXPECT_EQ(wallet->Value(), 1000.0f);
  EXPECT_EQ(message->Text(), "Free purchased...");
}

// Balance and price show as whole numbers, halves rounded away from zero.
TEST_F(UIScriptShopTest, NumbersShowWithoutDecimals) {
  skins[4].AmountUnlock = 150;
  skins[6].AmountUnlock = 2.5f;
  Build();
  // The 2.5 tells rounding away from zero, 3, from rounding to even, which gives 2. The 1234567
  // catches a switch to exponent notation and any grouping of digits.
  const std::pair<float, const char*> balances[] = {{150, "150"}, {0, "0"}, {0.4f, "0"}, {2.5f, "3"}, {1234567, "1234567"}};
  for (const auto& [value, text] : balances) {
    wallet->SetValue(value);
    runtime.RunFrame(engine::GameTime::kFrameSeconds);
    EXPECT_EQ(shopCoin->Text(), text) << value;
  }
  ui->ChangeBall(4, true);
  EXPECT_EQ(price->Text(), "150");
  ui->ChangeBall(6, true);
  EXPECT_EQ(price->Text(), "3");
}

}  // namespace

namespace testing {
namespace {

class ShopSceneTest : public MainSceneFixture {};

// The built scene's buttons reach the shop: the title opens it at the free first skin, the arrow shows
// the next one's price, too few coins cannot buy it and back closes the shop.
TEST_F(ShopSceneTest, TheSceneButtonsDriveTheShop) {
  LoadMain();
  Click("ShopButton");
  engine::UiGroup* shop = Named("ShopMenu").front()->GetComponent<engine::UiGroup>();
  EXPECT_EQ(shop->Alpha(), 1.0f);
  engine::UiText* message = Named("TxtBuyValidation").front()->GetComponent<engine::UiText>();
  // Here nothing has handed over skin 0 beforehand, as Build does in the other fixture, so opening
  // the shop counts as its first visit and gives it away.
  EXPECT_EQ(message->Text(), "Free purchased...");

  Click("ShopRightButton");
  // One step right of skin 0 is a skin for 50 coins, and the wallet shows 0, so the purchase below
  // has to fail.
  EXPECT_EQ(Named("TxtCoinPrice").front()->GetComponent<engine::UiText>()->Text(), "50");
  EXPECT_EQ(Named("TxtShopCoin").front()->GetComponent<engine::UiText>()->Text(), "0");
  Click("ShopBuyButton");
  EXPECT_EQ(message->Text(), "Not enough coin!");

  Click("ShopBackButton");
  EXPECT_EQ(shop->Alpha(), 0.0f);
}

}  // namespace
}  // namespace testing
}  // namespace game
