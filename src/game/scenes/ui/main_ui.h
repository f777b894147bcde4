#pragma once

#include "engine/core/ref.h"
#include "engine/core/runtime.h"
#include "game/scenes/ui/games_screens.h"
#include "game/scenes/ui/sign_in_dialog.h"
#include "game/screens/ui_script.h"

namespace engine {
class Animator;
class GameObject;
class Scene;
class UiButton;
}  // namespace engine

namespace game {

struct GameArt;
struct GameData;
class UiKit;

// The screens of "Main" on one canvas, laid out for a phone in portrait: the title and game-mode
// panels of the main menu, the in-game display (score bar with coins and card icons, two large
// steering buttons), the in-play tips, the countdown, the goal effect's anchor and the meme, the
// game-over menu, the about page, the ball shop, the lobby of the online race, the tutorial and, over
// all of them, the pause overlay. Every panel starts as the screen controller's Start leaves it, so
// the first frame already looks right.
struct MainUi {
  UIScript::SceneData screens;  // every reference the screen controller takes
  GamesScreens::SceneData games;  // the achievements and leaderboard screens
  SignInDialog::SceneData signIn;
  struct Buttons {
    engine::UiButton* start = nullptr;
    engine::UiButton* about = nullptr;
    engine::UiButton* singlePlayer = nullptr;
    engine::UiButton* twoPlayers = nullptr;
    engine::UiButton* lobbyClose = nullptr;
    engine::UiButton* createRoom = nullptr;
    engine::UiButton* joinRoom = nullptr;
    engine::UiButton* aboutBack = nullptr;
    engine::UiButton* left = nullptr;
    engine::UiButton* right = nullptr;
    engine::UiButton* restart = nullptr;
    engine::UiButton* doubleCoin = nullptr;
    engine::UiButton* share = nullptr;
    engine::UiButton* tutorialLeft = nullptr;
    engine::UiButton* tutorialRight = nullptr;
    engine::UiButton* closeTutorial = nullptr;
    engine::UiButton* shop = nullptr;
    engine::UiButton* shopLeft = nullptr;
    engine::UiButton* shopRight = nullptr;
    engine::UiButton* shopBuy = nullptr;
    engine::UiButton* shopBack = nullptr;
    engine::UiButton* daily = nullptr;
    engine::UiButton* dailyClose = nullptr;
    engine::UiButton* resume = nullptr;
    engine::UiButton* playService = nullptr;
    engine::UiButton* leaderboard = nullptr;
    engine::UiButton* achievement = nullptr;
    engine::UiButton* achievementsClose = nullptr;
    engine::UiButton* leaderboardClose = nullptr;
    engine::UiButton* signInAccept = nullptr;
    engine::UiButton* signInNewName = nullptr;
    engine::UiButton* signInCancel = nullptr;
  } buttons;
  engine::Ref<engine::GameObject> goalEffectParent;
  engine::ObjectTemplate goalEffect;
  engine::Ref<engine::Animator> meme;
};

// The names the scene gives its buttons, which scripted runs click.
struct MainButtonNames {
  static constexpr const char* kStart = "StartButton";
  static constexpr const char* kAbout = "AboutButton";
  static constexpr const char* kSinglePlayer = "SinglePlayerButton";
  static constexpr const char* kTwoPlayers = "TwoPlayersButton";
  static constexpr const char* kLobbyClose = "LobbyCloseButton";
  static constexpr const char* kCreateRoom = "CreateRoomButton";
  static constexpr const char* kJoinRoom = "JoinRoomButton";
  static constexpr const char* kRoomsUp = "RoomsUpButton";
  static constexpr const char* kRoomsDown = "RoomsDownButton";
  static constexpr const char* kAboutBack = "AboutBackButton";
  static constexpr const char* kLeft = "LeftButton";
  static constexpr const char* kRight = "RightButton";
  static constexpr const char* kRestart = "RestartButton";
  static constexpr const char* kDoubleCoin = "DoubleCoinButton";
  static constexpr const char* kShare = "ShareButton";
  static constexpr const char* kTutorialLeft = "TutorialLeftButton";
  static constexpr const char* kTutorialRight = "TutorialRightButton";
  static constexpr const char* kCloseTutorial = "CloseTutorialButton";
  static constexpr const char* kShop = "ShopButton";
  static constexpr const char* kShopLeft = "ShopLeftButton";
  static constexpr const char* kShopRight = "ShopRightButton";
  static constexpr const char* kShopBuy = "ShopBuyButton";
  static constexpr const char* kShopBack = "ShopBackButton";
  static constexpr const char* kResume = "ResumeButton";  // the whole pause overlay
  static constexpr const char* kPlayService = "PlayServiceButton";
  static constexpr const char* kLeaderboard = "LeaderboardButton";
  static constexpr const char* kAchievement = "AchievementButton";
  static constexpr const char* kAchievementsClose = "AchievementsCloseButton";
  static constexpr const char* kLeaderboardClose = "LeaderboardCloseButton";
  static constexpr const char* kSignInAccept = "SignInAcceptButton";
  static constexpr const char* kSignInNewName = "SignInNewNameButton";
  static constexpr const char* kSignInCancel = "SignInCancelButton";
};

// The shop's buttons find the screen controller of their scene when pressed, so BuildMainUi wires them
// before the controller exists.
MainUi BuildMainUi(engine::Scene& scene, const GameData& data, const GameArt& art);

// The parts, each under `canvas`, in drawing order (later ones on top).
void BuildPlayUi(UiKit& kit, engine::GameObject& canvas, const GameArt& art, MainUi& ui);
void BuildEffectsUi(UiKit& kit, engine::GameObject& canvas, const GameData& data, const GameArt& art, MainUi& ui);
void BuildMainMenuUi(UiKit& kit, engine::GameObject& canvas, const GameArt& art, MainUi& ui);
void BuildGameOverUi(UiKit& kit, engine::GameObject& canvas, const GameArt& art, MainUi& ui);
void BuildShopUi(UiKit& kit, engine::GameObject& canvas, const GameArt& art, MainUi& ui);
// The title panel's button that opens the shop.
void BuildShopButton(UiKit& kit, engine::GameObject& title, MainUi& ui);
void BuildTutorialUi(UiKit& kit, engine::GameObject& canvas, const GameData& data, const GameArt& art, MainUi& ui);
void BuildPauseUi(UiKit& kit, engine::GameObject& canvas, MainUi& ui);
// The title panel's games-service buttons: sign-in toggle, leaderboard, achievements.
void BuildGamesButtons(UiKit& kit, engine::GameObject& title, MainUi& ui);
// The achievements and leaderboard screens and the sign-in dialog.
void BuildGamesUi(UiKit& kit, engine::GameObject& canvas, const GameArt& art, MainUi& ui);
// The advert banner's strip at the bottom, over every panel the full-screen advert and the rewarded
// video, and the script that shows them.
void BuildAdvertUi(UiKit& kit, engine::GameObject& canvas, const GameArt& art);
// Raises the bottom edge of a full-screen panel above the banner's strip, so nothing of it lies under the banner.
void LiftAboveBanner(const UiKit& kit, engine::GameObject& panel);
// The online panel with its status, the create/join choice, the room list and the waiting panel.
void BuildLobbyUi(UiKit& kit, engine::GameObject& canvas, const GameArt& art, MainUi& ui);

}  // namespace game
