/*
 * Plays the game's lasting progress from end to end: the daily challenges, the wallet, and a skin
 * bought in one session and worn in the next. The fixture gives each test its own progress folder
 * and time server, and each session it starts is pointed at both. Tests act through button clicks
 * and then read the result from the screen texts, the toasts, the recorded sounds and the wallet.
 * For the purchase, the fixture swaps in a copy of the game data with a low price, so one played
 * game can pay for it.
 */
#include <gmock/gmock.h>
#include <spdlog/fmt/fmt.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/bot/bot_pilot.h"
#include "game/gameplay/coin_script.h"
#include "game/gameplay/game_controller_script.h"
#include "game/gameplay/player_script.h"
#include "game/progress/time_script.h"
#include "game/scenes/assets/game_sounds.h"
#include "game/scenes/data/game_data.h"
#include "game/screens/player_avatar_script.h"
#include "support/bot_game.h"
#include "support/game_session.h"
#include "platform/android/toast_provider_object.h"
#include "support/server_process.h"
#include "support/temp_folder.h"

namespace {

using test_support::Controller;
using test_support::GameSession;
using test_support::PlayGameForCoins;
using test_support::ServerProcess;
using test_support::ShownToasts;
using test_support::Wallet;
using ::testing::Contains;
using ::testing::ElementsAre;

constexpr int64_t kSecond = 60;
// Used both to write the changed skins.toml and to check the price and balance, so the data and
// the expectations cannot drift apart.
constexpr int32_t kRedBallPrice = 5;

game::PlayerAvatarScript& Skins(GameSession& game) {
  auto* skins = game.Runtime().FindObjectOfType<game::PlayerAvatarScript>();
  if (!skins) throw std::runtime_error("no skin keeper in the loaded scenes");
  return *skins;
}

// The texts of the daily challenge panel's entries, top first.
std::vector<std::string> DailyEntryTexts(GameSession& game) {
  std::vector<std::string> texts;
  engine::GameObject* content = game.Runtime().Find("ContentDailyChallenge");
  if (!content) return texts;
  for (engine::Transform* entry : content->GetTransform().Children()) {
    // Inactive children do not count as entries, so only what the panel really lists is returned.
    if (!entry->Object().ActiveSelf()) continue;
    const auto* text = entry->Object().GetComponentInChildren<engine::UiText>();
    // An entry without a text still takes its place in the list, so a comparison fails at the
    // right position instead of shifting the entries after it.
    texts.push_back(text ? text->Text() : "(no text)");
  }
  return texts;
}

// Works only while the audio system runs on the recording null backend. A missing audio system and
// any other backend both end in the exception, so an empty list really means that nothing was
// played.
std::vector<std::string> PlayedSounds(GameSession& game) {
  auto* audio = game.Runtime().Service<engine::AudioSystem>();
  auto* recorder = audio ? dynamic_cast<engine::NullAudioBackend*>(&audio->Backend()) : nullptr;
  if (!recorder) throw std::runtime_error("a headless session records its sounds");
  return recorder->PlayedNames();
}

// The shipped game data, but for the red ball's price: a few coins, so that one game pays for it.
std::filesystem::path CheapRedBallData(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  for (const auto& file : std::filesystem::directory_iterator(game::DefaultGameDataFolder())) {
    // Only the TOML files directly in the data folder are copied; subfolders are not entered.
    if (file.path().extension() == ".toml") std::filesystem::copy_file(file.path(), folder / file.path().filename());
  }
  std::ifstream in(folder / "skins.toml");
  std::string skins((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The search takes in the type and unlock lines as well as the price, so another skin that also
  // costs 50 cannot be changed by mistake.
  const std::string redEntry = "type = \"Red_Ball\"\nunlock_option = \"Coin_Paid\"\namount_unlock = 50\n";
  const size_t at = skins.find(redEntry);
  // If the shipped entry's wording, line order or price changes, the setup stops here; otherwise
  // the tests would run on with the full price and fail later for a less obvious reason.
  if (at == std::string::npos) throw std::runtime_error("skins.toml no longer prices the red ball at 50");
  skins.replace(at, redEntry.size(),
                fmt::format("type = \"Red_Ball\"\nunlock_option = \"Coin_Paid\"\namount_unlock = {}\n", kRedBallPrice));
  // Truncating replaces the copy's whole text; the shipped file is never written to.
  std::ofstream(folder / "skins.toml", std::ios::trunc) << skins;
  return folder;
}

// Two runs of the game share one progress folder and this test's time server.
class ProgressScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ServerProcess::ProgramExists()) {
      // Skipping in SetUp also keeps the test body from running, so no session starts without a
      // server.
      GTEST_SKIP() << ServerProcess::ProgramPath() << " is not built: build the plunkfield-server target";
    }
    _server.emplace();
    // The address is read from the running server, so the server has to be started first.
    _environment = {{"PLUNKFIELD_TIME_SERVER_URL", _server->Url("/")}};
  }

  GameSession Start(uint64_t seed) { return GameSession(seed, _progress.Path(), _environment); }
  // The same with the cheap red ball.
  GameSession StartWithCheapRedBall(uint64_t seed) {
    // Works on a copy, so sessions begun with plain Start keep the shipped data.
    std::map<std::string, std::string> environment = _environment;
    const std::filesystem::path data = _gameData.Path() / "data";
    // The changed data is built once per test. A second start reuses it, so both sessions see the
    // same prices; building it again would throw, since copy_file refuses to overwrite an existing
    // file.
    if (!std::filesystem::exists(data)) CheapRedBallData(data);
    environment["PLUNKFIELD_GAME_DATA_DIR"] = data.string();
    return GameSession(seed, _progress.Path(), environment);
  }

 private:
  test_support::TempFolder _progress{"scenario-progress"};
  test_support::TempFolder _gameData{"scenario-data"};
  std::optional<ServerProcess> _server;
  std::map<std::string, std::string> _environment;
};

TEST_F(ProgressScenario, DailyPanelFromTheTitleListsFourChallengesAndPaysTheLoginOnce) {
  GameSession game = Start(5);
  ASSERT_TRUE(game.Click("DailyButton"));
  EXPECT_TRUE(game.IsShown("DailyChallengePanel"));
  EXPECT_THAT(DailyEntryTexts(game),
              ElementsAre("Log in today (1/1)", "Play 5 games (0/5)", "Play for 120 seconds in one game (0/120)",
                          "Score 10 goals (0/10)"));

  EXPECT_FALSE(game.Click("ClaimButton1")) << "an unfinished challenge cannot be claimed";
  ASSERT_TRUE(game.Click("ClaimButton0"));
  EXPECT_FALSE(game.Click("ClaimButton0")) << "a claimed reward is paid once";
  // The progress folder is new, so the wallet starts at 0 and the login reward is its whole
  // content. A second payment would make it 40.
  EXPECT_EQ(Wallet(game), 20);
  EXPECT_EQ(ShownToasts(game), std::vector<std::string>{"Get 20 Gold"});
  EXPECT_THAT(PlayedSounds(game), Contains(game::SharedGameSounds().coin->Name()));

  ASSERT_TRUE(game.Click("DailyCloseButton"));
  EXPECT_FALSE(game.IsShown("DailyChallengePanel"));
  ASSERT_TRUE(game.Click("DailyButton"));
  // Had reopening added to the old entries instead of replacing them, there would be eight.
  EXPECT_EQ(DailyEntryTexts(game).size(), 4u) << "reopening replaces the entries";
}

TEST_F(ProgressScenario, CoinsEarnedInAGameBuyASkinThatTheNextStartWearsWithTheBalanceLeft) {
  float left = 0;
  {
    GameSession game = StartWithCheapRedBall(4);
    // Aims two coins above the price, so that a balance is normally left for the next session to
    // load. With 7 earned and 5 spent, `left` is 2.
    const int32_t earned = PlayGameForCoins(game, kRedBallPrice + 2);
    ASSERT_GE(earned, kRedBallPrice);
    EXPECT_EQ(Wallet(game), static_cast<float>(earned));
    ASSERT_TRUE(game.Click("RestartButton"));
    // Both conditions are needed: the title must be visible and the loading scene gone before the
    // shop is clicked. The wait gives up after 600 frames.
    ASSERT_TRUE(game.RunUntil(
        [&] { return game.Runtime().Scenes().GetSceneByName("Loading") == nullptr && game.IsShown("TitlePanel"); },
        10 * kSecond));
    game.RunFrames(2);

    ASSERT_TRUE(game.Click("ShopButton"));
    EXPECT_EQ(game.TextOf("TxtShopCoin"), std::to_string(earned));
    // One step to the right leads to the red ball, the second skin in the list, which is why its
    // sprite is read at index 1 further down.
    ASSERT_TRUE(game.Click("ShopRightButton"));
    EXPECT_EQ(game.TextOf("TxtCoinPrice"), std::to_string(kRedBallPrice));
    ASSERT_TRUE(game.Click("ShopBuyButton"));
    left = static_cast<float>(earned - kRedBallPrice);
    EXPECT_EQ(Wallet(game), left);
    EXPECT_EQ(game.TextOf("TxtShopCoin"), std::to_string(earned - kRedBallPrice));
    EXPECT_EQ(Skins(game).CurrType(), game::AvatarVariation::Red_Ball);
    ASSERT_TRUE(game.Click("ShopBackButton"));
    // Leaves by the Escape key, and the request to quit is checked before the block's end destroys
    // the session.
    game.Host().GetInput().InjectKeyDown(engine::KeyCode::Escape);
    game.RunFrames(2);
    EXPECT_TRUE(game.Host().Facts().QuitRequested());
  }

  // The seed differs, but the progress folder is the same, so the skin and the balance can only
  // come from what the first session stored.
  GameSession next = StartWithCheapRedBall(2);
  game::PlayerAvatarScript& skins = Skins(next);
  EXPECT_EQ(skins.CurrType(), game::AvatarVariation::Red_Ball);
  const auto* ballPicture = Controller().Player()->Object().GetComponent<engine::SpriteRenderer>();
  ASSERT_NE(ballPicture, nullptr);
  // The stored type alone does not prove that the skin is worn, so the picture on the ball itself
  // is compared too.
  EXPECT_EQ(ballPicture->GetSprite(), skins.AvatarVariationList()[1].Sprite);
  EXPECT_EQ(Wallet(next), left);
  ASSERT_TRUE(next.Click("ShopButton"));
  // The cast matters: to_string on the float 2 gives "2.000000", while the shop shows "2".
  EXPECT_EQ(next.TextOf("TxtShopCoin"), std::to_string(static_cast<int>(left)));
  const engine::GameObject* shopBall = next.Runtime().Find("ImgBall");
  ASSERT_NE(shopBall, nullptr);
  EXPECT_EQ(shopBall->GetComponent<engine::UiImage>()->GetSprite(), skins.AvatarVariationList()[1].Sprite);
  EXPECT_FALSE(next.IsShown("ShopBuyButton")) << "an owned skin is not for sale";
}

}  // namespace
