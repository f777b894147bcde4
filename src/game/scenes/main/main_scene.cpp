#include "game/scenes/main/main_scene.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/ui_button.h"
#include "game/gameplay/audio_script.h"
#include "game/gameplay/coin_script.h"
#include "game/gameplay/game_controller_script.h"
#include "game/gameplay/game_service_script.h"
#include "game/gameplay/player_script.h"
#include "game/online/network_script.h"
#include "game/progress/daily_challenge_script.h"
#include "game/progress/time_script.h"
#include "game/scenes/assets/game_art.h"
#include "game/scenes/assets/game_sounds.h"
#include "game/scenes/data/game_data.h"
#include "game/scenes/main/ball_builder.h"
#include "game/scenes/main/playfield_sheet.h"
#include "game/scenes/main/row_builder.h"
#include "game/scenes/main/shaft_builder.h"
#include "game/scenes/scene_layers.h"
#include "game/scenes/scene_view_ids.h"
#include "game/scenes/ui/main_ui.h"
#include "game/screens/player_avatar_script.h"
#include "game/services/controller_script.h"
#include "game/services/plugin_wrapper.h"
#include "game/services/reminder_script.h"
#include "game/services/service_object_script.h"
#include "platform/net/multiplayer_service.h"
#include "platform/net/network_view.h"

namespace game {
namespace {

constexpr float kCanvasHeight = 1920;
// The touch shield reaches a little above the steering buttons.
constexpr float kShieldMargin = 0.5f;

void ApplyPhysics(engine::Runtime& runtime, const WorldData& world) {
  engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(runtime);
  if (!physics) return;
  SceneLayers::Apply(*physics);
  physics->SetGravity({0, world.gravity});
}

engine::ObjectTemplate SoundSourceTemplate() {
  return [](engine::Scene& scene, engine::Transform* parent) -> engine::GameObject& {
    engine::GameObject& source = scene.CreateObject("SFX", parent);
    source.AddComponent<engine::AudioSource>();
    return source;
  };
}

void BuildAudio(engine::Scene& scene, const GameSounds& sounds) {
  AudioScript::SceneData data;
  data.objSFXSource = SoundSourceTemplate();
  data.goalSound1 = sounds.goalNet;
  data.goalSound2 = sounds.goalHorn;
  data.cheer = sounds.cheers;
  data.coin = sounds.coin;
  data.button = sounds.button;
  data.goDown = sounds.goDown;
  data.longWhistle = sounds.longWhistle;
  data.shortWhistle = sounds.shortWhistle;
  data.shortestWhistle = sounds.shortestWhistle;
  data.bounceBall = sounds.bounce;
  data.countdown = sounds.countdownBeep;
  data.kickOff = sounds.kickOffBeep;
  scene.CreateObject("AudioPlayer").AddComponent<AudioScript>(std::move(data));
}

void BuildNetwork(engine::Scene& scene, const WorldData& world, const GameArt& art, const BuiltRows& rows,
                  const std::vector<PlayerAvatar>& skinList, engine::Ref<PlayerAvatarScript> skins) {
  if (auto* service = scene.GetRuntime().Service<platform::MultiplayerService>()) {
    service->RegisterTemplate(kBallTemplateName, BallTemplate(world, art, skinList));
  }
  scene.CreateObject(NetworkScript::kPlayersObjectName);
  NetworkScript::SceneData data;
  data.player = kBallTemplateName;
  data.wornSkin = [skins] {
    const PlayerAvatarScript* keeper = skins.Get();
    return keeper ? keeper->WornType() : AvatarVariation::Ball;
  };
  for (size_t i = 0; i < rows.onlineStarts.size(); ++i) {
    engine::GameObject& point = scene.CreateObject("StartPoint " + std::to_string(i + 1));
    point.GetTransform().SetLocalPosition(rows.onlineStarts[i]);
    data.playerPos.emplace_back(&point);
  }
  engine::GameObject& manager = scene.CreateObject("NetworkManager");
  manager.AddComponent<platform::NetworkView>(SceneViewIds::kNetworkManager);
  manager.AddComponent<NetworkScript>(std::move(data));
}

using Handler = void (UIScript::*)();

void OnClick(engine::UiButton* button, engine::Ref<UIScript> screens, Handler handler) {
  button->OnClick().Add([screens, handler] {
    if (UIScript* target = screens.Get()) (target->*handler)();
  });
}

// Press steers, release stops.
void OnHold(engine::UiButton* button, engine::Ref<UIScript> screens, Handler press) {
  button->OnPress().Add([screens, press] {
    if (UIScript* target = screens.Get()) (target->*press)();
  });
  button->OnRelease().Add([screens] {
    if (UIScript* target = screens.Get()) target->StopTurn();
  });
}

void WireButtons(const MainUi::Buttons& buttons, const engine::Ref<UIScript>& screens) {
  OnClick(buttons.start, screens, &UIScript::StartGame);
  OnClick(buttons.about, screens, &UIScript::Click_BtnAbout);
  OnClick(buttons.aboutBack, screens, &UIScript::ClickHome_About);
  OnClick(buttons.singlePlayer, screens, &UIScript::Click_SingleplayerButton);
  OnClick(buttons.twoPlayers, screens, &UIScript::Click_MultiplayerButton);
  OnClick(buttons.lobbyClose, screens, &UIScript::ClickClose_Multiplayer);
  OnClick(buttons.createRoom, screens, &UIScript::ClickCreate_Multiplayer);
  OnClick(buttons.joinRoom, screens, &UIScript::ClickJoin_Multiplayer);
  OnHold(buttons.left, screens, &UIScript::TurnLeft);
  OnHold(buttons.right, screens, &UIScript::TurnRight);
  OnClick(buttons.restart, screens, &UIScript::Restart);
  OnClick(buttons.doubleCoin, screens, &UIScript::Click_DoubleCoin);
  OnClick(buttons.tutorialLeft, screens, &UIScript::ClickLeft_Tutorial);
  OnClick(buttons.tutorialRight, screens, &UIScript::ClickRight_Tutorial);
  OnClick(buttons.closeTutorial, screens, &UIScript::ClickClose_Tutorial);
  OnClick(buttons.daily, screens, &UIScript::ClickOpen_DailyChallenge);
  OnClick(buttons.dailyClose, screens, &UIScript::ClickClose_DailyChallenge);
  OnClick(buttons.shop, screens, &UIScript::Click_Open_ShopMenu);
  OnClick(buttons.shopLeft, screens, &UIScript::Click_LeftBtn_ChangeBall);
  OnClick(buttons.shopRight, screens, &UIScript::Click_RightBtn_ChangeBall);
  OnClick(buttons.shopBuy, screens, &UIScript::Click_BuyWithCoin);
  OnClick(buttons.shopBack, screens, &UIScript::Click_Close_ShopMenu);
  OnClick(buttons.resume, screens, &UIScript::Click_Resume);
  OnClick(buttons.playService, screens, &UIScript::Click_BtnPlayService);
  OnClick(buttons.leaderboard, screens, &UIScript::Click_BtnLeaderboard);
  OnClick(buttons.achievement, screens, &UIScript::Click_BtnAchievement);
  // The games service's own actions, beside the screen controller's handlers.
  const auto games = [](void (GameServiceScript::*action)()) {
    return [action] {
      if (GameServiceScript* service = GameServiceScript::Instance()) (service->*action)();
    };
  };
  buttons.playService->OnClick().Add(games(&GameServiceScript::SignIn));
  buttons.leaderboard->OnClick().Add(games(&GameServiceScript::ShowLeaderboards));
  buttons.achievement->OnClick().Add(games(&GameServiceScript::ShowAchievements));
}

// The keepers of the player's progress beside the game: ball skins, daily challenges with the
// network clock they wait for, the games service, the reminder a player leaving the game gets, and
// sharing (the game-over menu's share button calls it directly).
engine::Ref<PlayerAvatarScript> BuildProgress(engine::Scene& scene, const GameData& data, const MainUi& ui,
                                              std::vector<PlayerAvatar> skinList) {
  engine::GameObject& keepers = scene.CreateObject("ProgressKeepers");
  keepers.AddComponent<TimeScript>();
  keepers.AddComponent<GameServiceScript>();
  engine::Ref<GamesScreens> gameScreens = &keepers.AddComponent<GamesScreens>(ui.games);
  for (engine::UiButton* close : {ui.buttons.achievementsClose, ui.buttons.leaderboardClose}) {
    close->OnClick().Add([gameScreens] {
      if (GamesScreens* target = gameScreens.Get()) target->CloseAll();
    });
  }
  engine::Ref<SignInDialog> signIn = &keepers.AddComponent<SignInDialog>(ui.signIn);
  const auto dialog = [signIn](void (SignInDialog::*action)()) {
    return [signIn, action] {
      if (SignInDialog* target = signIn.Get()) (target->*action)();
    };
  };
  ui.buttons.signInAccept->OnClick().Add(dialog(&SignInDialog::Click_SignIn));
  ui.buttons.signInNewName->OnClick().Add(dialog(&SignInDialog::Click_NewName));
  ui.buttons.signInCancel->OnClick().Add(dialog(&SignInDialog::Click_Cancel));
  keepers.AddComponent<DailyChallengeScript>(DailyChallengeScript::SceneData{data.dailyChallenges});
  engine::Ref<PluginWrapper> share = &keepers.AddComponent<PluginWrapper>();
  keepers.AddComponent<ReminderScript>();
  ui.buttons.share->OnClick().Add([share] {
    if (PluginWrapper* target = share.Get()) target->ClickForShare_Button(true);
  });
  PlayerAvatarScript::SceneData skins;
  skins.avatarVariationList = std::move(skinList);
  return &keepers.AddComponent<PlayerAvatarScript>(std::move(skins));
}

engine::Ref<UIScript> BuildScreens(engine::Scene& scene, MainUi& ui) {
  engine::GameObject& controller = scene.CreateObject("ScreenController");
  controller.AddComponent<platform::NetworkView>(SceneViewIds::kScreenController);
  engine::Ref<UIScript> screens = &controller.AddComponent<UIScript>(std::move(ui.screens));
  WireButtons(ui.buttons, screens);
  return screens;
}

struct MainParts {
  engine::Ref<UIScript> screens;
  engine::Ref<PlayerScript> ball;
  engine::Ref<PlayerAvatarScript> skins;
};

void BuildGameController(engine::Scene& scene, const WorldData& world, const MainUi& ui, const MainParts& parts,
                         const BuiltRows& rows, std::vector<engine::Ref<engine::Animator>> flags) {
  engine::GameObject& wallet = scene.CreateObject("Wallet");
  GameControllerScript::SceneData data;
  data.ui = parts.screens;
  data.player = parts.ball;
  data.playerAvatar = parts.skins;
  data.coin = &wallet.AddComponent<CoinScript>(CoinScript::SceneData{});
  data.flagBg = std::move(flags);
  data.startYPos = world.rows.startY;
  data.lands = rows.rows;
  data.progress = world.speed.progress;
  data.maxProgress = world.speed.maxProgress;
  data.goalEffect = ui.goalEffect;
  data.goalEffectParent = ui.goalEffectParent;
  data.zindarAnim = ui.meme;
  scene.CreateObject("GameController").AddComponent<GameControllerScript>(std::move(data));
}

// The run's service object, carrying the adverts; the offer's reward goes to the game controller
// of whichever game has just ended.
engine::ObjectTemplate ServiceTemplate() {
  return [](engine::Scene& scene, engine::Transform* parent) -> engine::GameObject& {
    engine::GameObject& service = scene.CreateObject("Services", parent);
    service.AddComponent<ServiceObjectScript>(ServiceObjectScript::SceneData{.doubleCoinEarned = [] {
      if (GameControllerScript* controller = GameControllerScript::Instance()) controller->GetDoubleCoin();
    }});
    return service;
  };
}

}  // namespace

void BuildMainScene(engine::Scene& scene, const GameData& data, const GameArt& art, const GameSounds& sounds) {
  const WorldData& world = data.world;
  ApplyPhysics(scene.GetRuntime(), world);
  BuiltRows rows = BuildRows(scene, world, art);
  const float shieldHeight =
      (data.ui.layout.bannerStrip + data.ui.layout.steerButton.y + data.ui.layout.steerMargin) / kCanvasHeight *
          world.viewHeight +
      kShieldMargin;
  BuildCamera(scene, world, rows.ballStart, shieldHeight);
  std::vector<engine::Ref<engine::Animator>> flags = BuildBackdrop(scene, world, art);
  BuildShaft(scene, world, art);
  BuildPlayfieldSheet(scene, world, art);
  MainParts parts;
  const std::vector<PlayerAvatar> skinList = MakePlayerAvatars(data.skins, world.ball.diameter);
  parts.ball = BuildBall(scene, world, art, skinList, rows.ballStart);

  MainUi ui = BuildMainUi(scene, data, art);
  parts.skins = BuildProgress(scene, data, ui, skinList);
  parts.screens = BuildScreens(scene, ui);
  BuildGameController(scene, world, ui, parts, rows, std::move(flags));
  BuildAudio(scene, sounds);
  BuildNetwork(scene, world, art, rows, skinList, parts.skins);
  scene.CreateObject("Controller").AddComponent<ControllerScript>(ControllerScript::SceneData{ServiceTemplate()});
}

}  // namespace game
