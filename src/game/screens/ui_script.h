#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/runtime.h"
#include "engine/core/task.h"
#include "game/shared/game_enums.h"
#include "game/shared/player_avatar.h"
#include "game/shared/remote_call_names.h"
#include "platform/net/lobby_statistics.h"
#include "platform/net/room_failure.h"
#include "platform/net/room_info.h"

namespace engine {
class GameObject;
class Sprite;
class UiButton;
class UiGroup;
class UiImage;
class UiText;
}  // namespace engine

namespace platform {
class MultiplayerService;
class NetworkView;
}  // namespace platform

namespace game {

class ChallengeBtnScript;
class DailyChallenge;
class GameControllerScript;

// The one screen controller of "Main": every panel, text, icon and button the player sees there.
// The class is split by group: the screens and in-game display (ui_script.cpp), the tutorial pages
// (ui_script_tutorial.cpp), the match start countdown (ui_script_countdown.cpp) and the ball shop
// (ui_script_shop.cpp), the daily challenge panel (ui_script_daily.cpp), the pause overlay
// (ui_script_pause.cpp) and the lobby screens of the online race (ui_script_lobby.cpp).
//
// Panels are objects with a UiGroup and are shown and hidden only through SetPanel; icons, signs and
// single buttons are switched by activating their objects. All references point into the same scene
// and are weak: a missing one is reported once in Awake and is then skipped wherever it is used.
// Its object carries a platform::NetworkView (the same id on every peer) for the match start's remote
// calls. Reaches the runtime's engine::Input (Escape), engine::AppFacts (version, quit) and
// platform::MultiplayerService; without one, what needs it is skipped.
// Main thread only; the scene's buttons call the public handlers from the UI's frame phase.
class UIScript : public engine::Component {
 public:
  // The remote calls of the match start, by method name.
  static constexpr const char* Call_PlayerJoinedRoom_Network = rpc::kPlayerJoinedRoomNetwork;
  static constexpr const char* Call_PreCountdown = rpc::kPreCountdown;
  static constexpr const char* Call_PostCountdown = rpc::kPostCountdown;
  // The lobby's connection status.
  static constexpr const char* kOnlineYes = "Yes";
  static constexpr const char* kOnlineNo = "No";
  // Room property that carries the count now shown (32-bit signed).
  static constexpr const char* TimeLimitProperties = "TL";

  struct SceneData {
    // In-game display and game-over menu.
    engine::Ref<engine::UiText> txtScore;
    engine::Ref<engine::UiText> txtCoin;
    engine::Ref<engine::UiText> txtGameoverScore;
    engine::Ref<engine::UiText> txtHighScore;
    engine::Ref<engine::UiText> txtGameOverCoin;
    // Panels.
    engine::Ref<engine::UiGroup> mainMenu;
    engine::Ref<engine::UiGroup> playMenu;
    engine::Ref<engine::UiGroup> gameoverMenu;
    engine::Ref<engine::UiGroup> tutorialScreen;  // in-play tips; its start state is the scene's
    engine::Ref<engine::UiGroup> titlePanel;
    engine::Ref<engine::UiGroup> gameModePanel;
    engine::Ref<engine::UiGroup> aboutPanel;
    // Signs and icons.
    engine::Ref<engine::GameObject> imgIsBeatHighArrow;
    engine::Ref<engine::GameObject> newRecordSign;
    std::vector<engine::Ref<engine::GameObject>> yellowCard;  // icon 0 shows from the first card on
    engine::Ref<engine::GameObject> redCard;
    engine::Ref<engine::UiText> txtVersion;
    engine::Ref<engine::UiButton> btnDoubleCoin;
    // The main menu's games-service buttons: the sign-in toggle's picture, tinted by the sign-in
    // state, and the two buttons shown only while signed in.
    engine::Ref<engine::GameObject> btnAchievement;
    engine::Ref<engine::GameObject> btnLeaderboard;
    engine::Ref<engine::UiImage> imgBtnPlayStore;
    // The picture of the shown ball skin (the shop's; the skin keeper puts the worn skin on it).
    engine::Ref<engine::UiImage> imgBall;
    // Tutorial: one picture and one text per page; at least one picture, at least as many texts.
    engine::Ref<engine::UiGroup> tutorialPanel;
    engine::Ref<engine::UiImage> tutoriaImage;
    std::vector<std::shared_ptr<engine::Sprite>> tutoriaList;
    engine::Ref<engine::UiText> infoText_Tutorial;
    engine::Ref<engine::UiText> textTutorial_Tutorial;
    std::vector<std::string> tutorialImageTextList_Tutorial;
    engine::Ref<engine::GameObject> closeButton_Tutorial;
    // Countdown.
    engine::Ref<engine::UiGroup> countdownPanel;
    engine::Ref<engine::UiText> countdownText;
    int32_t countValue = 3;  // the first count
    // Over the race while a link is down: this peer reconnecting, or the other player away.
    engine::Ref<engine::UiGroup> linkPanel;
    engine::Ref<engine::UiText> txtLink;
    // Ball shop: its panel, the coin balance, the shown skin's price, the message line and the
    // buy-with-coins button (active only while a locked skin for coins is shown).
    engine::Ref<engine::UiGroup> shopMenu;
    engine::Ref<engine::UiText> txtShopCoin;
    engine::Ref<engine::UiText> txt_CoinPrice;
    engine::Ref<engine::UiText> txt_BuyValidation;
    engine::Ref<engine::GameObject> btnCoinPrice;
    // Daily challenge panel: one entry per challenge of DailyChallengeScript, made from the template
    // (its root carries a ChallengeBtnScript) under the content node, which arranges them.
    engine::Ref<engine::UiGroup> dailyChallengePanel;
    engine::ObjectTemplate objChallengeBtn;
    engine::Ref<engine::GameObject> contentDailyChallenge;
    // Pause overlay: shown over a single-player game while the app is away, until a click or a key.
    engine::Ref<engine::UiGroup> pausePanel;
    // Lobby of the online race: the online panel with the connection status ("Yes" / "No") and the
    // room and player counts; inside it the create/join choice, the room list (one entry per open
    // room, made from the template, with a RoomBtn on its root and a UiButton on the root or below
    // it, under the content node in list order) and the waiting panel with its animated caption.
    engine::Ref<engine::UiGroup> multiplayerPanel;
    engine::Ref<engine::UiText> onlineStatus;
    engine::Ref<engine::UiText> roomAvailableStatus;
    engine::Ref<engine::UiText> playerAvailableStatus;
    engine::Ref<engine::UiGroup> modeMultiplayerPanel;
    engine::Ref<engine::UiButton> createBtn;
    engine::Ref<engine::UiButton> joinBtn;
    engine::Ref<engine::UiGroup> roomlistPanel;
    engine::Ref<engine::GameObject> content_Roomlist;
    engine::ObjectTemplate roomnameBtn;
    engine::Ref<engine::UiGroup> waitingRoomPanel;
    engine::Ref<engine::UiText> waitingRoom_Multiplayer;
  };

  explicit UIScript(SceneData data);
  ~UIScript() override;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

  // Shows (opacity 1, interactable, blocking) or hides (opacity 0, neither) a panel; its object stays
  // active, so a hidden panel's children keep running. A null panel does nothing.
  void SetPanel(engine::UiGroup* panel, bool isShow);

  // Main menu.
  void StartGame();
  void Click_SingleplayerButton();
  void Click_BtnAbout();
  void ClickHome_About();
  // The games-service buttons' own handlers; the buttons reach the games service beside them.
  void Click_BtnPlayService();
  void Click_BtnLeaderboard();
  void Click_BtnAchievement();
  // Steering buttons: press calls TurnLeft/TurnRight, release StopTurn. A held button steers the ball
  // once per frame.
  void TurnLeft();
  void TurnRight();
  void StopTurn();
  // Game-over menu: disconnects and reloads "Main" through the loading scene.
  void Restart();
  // Game-over menu: the double-coin offer plays the rewarded video, whose end pays the game's coins again.
  void Click_DoubleCoin();
  // Heard from the game controller's GameEnded, after StopTurn.
  void ShowGameoverMenu();
  // Heard from the game controller's DoubleCoinPaid; stays so until the next restart.
  void DisableBtnDoubleCoin();
  // The picture of the shown ball skin, or null.
  engine::UiImage* ImgBall() const { return _data.imgBall.Get(); }

  // Tutorial.
  void ShowTutorial();
  void ClickLeft_Tutorial();
  void ClickRight_Tutorial();
  // Switches the tutorial off, claims the ball's network view and starts the countdown.
  void ClickClose_Tutorial();
  // Shows page `index`; below 0 wraps to the last page, past the last to the first.
  void ChangeTutorial(int32_t index);

  // Countdown. StartCountDown is ignored while a countdown runs.
  void StartCountDown();
  // Runs on the peers as the remote call of the same name.
  void Call_PreCountdown_RPC();
  void Call_PostCountdown_RPC();
  // On the peer that is not the master client: shows the room's "TL" every frame until
  // Call_PostCountdown_RPC stops it.
  void RetrieveCountDown();
  // Handler of NetworkScript's playerJoinedRoom: the master client of a full room starts the match
  // on both peers.
  void PlayerJoinedRoom_Network();
  void Call_PlayerJoinedRoom_Network_RPC();

  // Ball shop. Pages through the skins of GameControllerScript::Instance()->PlayerAvatar(); paging
  // onto an owned skin wears it at once, a locked free one is given away, a locked one for coins shows
  // its price. Buying takes the price from the wallet GameControllerScript::Instance()->Coin().
  // Without the skin keeper or the wallet, the shop changes nothing.
  void Click_Open_ShopMenu();
  void Click_Close_ShopMenu();
  void Click_LeftBtn_ChangeBall();
  void Click_RightBtn_ChangeBall();
  // Shows the skin at `index` (wrapped into 0..7), stepping on in the direction `isRight` past skins
  // the shop does not offer.
  void ChangeBall(int32_t index, bool isRight);
  void Click_BuyWithCoin();

  // Daily challenge panel. Opening asks DailyChallengeScript::Instance() for the daily reset, then
  // rebuilds the entries from its list (none without a keeper), so a new day shows at once, and
  // starts the refresh task: every 60 s of real time it asks for the daily reset again and redraws
  // the entries. When the network clock cannot answer the entries are still drawn from the store,
  // the error is logged, and a refresh that failed so ends the task until the panel opens again.
  // Closing hides the panel and stops the task; the entries stay.
  void SetDailyChallengePanel(bool isShow);
  void ClickOpen_DailyChallenge();
  void ClickClose_DailyChallenge();
  // Destroys the content node's children (at the end of the frame; they are deactivated at once).
  void ClearContent_DailyChallenge();
  // `challenge` must be a record of the keeper's list, which outlives the entries.
  void SpawnDailyChallenge(DailyChallenge& challenge);
  void StartRefreshDailyChallenge();
  void StopRefreshDailyChallenge();
  // The spawned entries, in the order of the keeper's list.
  const std::vector<engine::Ref<ChallengeBtnScript>>& ChallengeBtns() const { return challengeBtns; }

  // Lobby. The online button opens the online panel with the create/join choice, connects online,
  // logs in to the shared statistics account and starts the availability task, which shows the
  // shared record's counts every second of game time while connected. Create and join are usable
  // only while connected. Creating, or pressing a room's entry, shows the waiting panel with its
  // caption animating until the match starts; a room that cannot be created or joined, or a
  // connection lost during the wait, ends the wait with a toast naming the reason and brings the
  // create/join choice back.
  void Click_MultiplayerButton();
  void ClickClose_Multiplayer();
  void ClickCreate_Multiplayer();
  void ClickJoin_Multiplayer();
  // `id` is the room's name, which the entry does not show.
  void ClickRoomName(const std::string& id);
  // Handlers of NetworkScript's events, subscribed while this script is enabled.
  void OnConnected_Network();
  void OnDisconnected_Network();
  // Rebuilds the room list from `cachedRoomList`, whether or not the list is shown.
  void OnRoomListUpdate_Network(const std::vector<platform::RoomInfo>& cachedRoomList);
  void LobbyStatisticsUpdate(const std::vector<platform::LobbyStatistics>& lobbyStatistics);
  void OnCreateRoomFailed_Network(platform::RoomFailure failure);
  void OnJoinRoomFailed_Network(platform::RoomFailure failure);
  // A link dropped mid-race: a caption says so over the race while this peer
  // reconnects, or while the other player is away, and goes once they are back; a way back that
  // failed ends in a toast with the reason.
  void OnReconnecting_Network();
  void OnRejoined_Network();
  void OnRejoinFailed_Network(const std::string& reason);
  void OnPlayerAway_Network(int32_t actor);
  void OnPlayerBack_Network(int32_t actor);
  // Destroys every entry of the room list (at the end of the frame; deactivated at once).
  void ClearContent_Roomlist();
  // A new last entry captioned `name` that joins the room named `id`.
  void SpawnRoomName(const std::string& name, const std::string& id);
  void StartCheckPlayerAvailable();
  void StartWaiting();

  // Pause. Heard from engine::AppFacts::OnPause: leaving the app (focus lost, minimised, sent to the
  // background) during a single-player countdown or game stops game time (time scale 0), lets go of
  // the steering buttons and shows the pause overlay; coming back leaves it shown, so the game goes
  // on only when the player clicks it (Click_Resume) or presses a key (Space still reloads the game,
  // as the network clock has it). An online race never pauses: the other player's game goes on.
  // Nothing else in the scene changes the time scale.
  void OnApplicationPause(bool pause);
  void Click_Resume();

  // The network view on this object (scene data: the same view id on every peer), or null.
  platform::NetworkView* PV();

 private:
  static void WriteText(const engine::Ref<engine::UiText>& field, std::string text);
  static void SetObjectActive(const engine::Ref<engine::GameObject>& object, bool active);
  void ReportMissingSceneData() const;
  // Subscribes to the game controller's game-end and double-coin events.
  void ListenToTheGame();
  void PlayButtonSound() const;
  void WriteDisplayTexts() const;
  void Move(Turn turn) const;
  void ShowCardIcons() const;
  void UpdatePlayServiceUI() const;
  void QuitOnEscape() const;
  void ShowLinkCaption(const char* caption);
  void HideLinkCaption();

  void Start_Tutorial();
  void ShowTutorialPage(int32_t index);
  engine::Task OnShowTutorial();

  void Start_ShopMenu();
  void Update_ShopMenu();

  engine::Task RefreshDailyChallenge();

  void Start_Pause();
  // True while paused (a key that resumes counts as handled): the rest of Update then waits.
  bool Update_Pause();
  bool IsGameUnderWay() const;
  void Pause();
  void Resume();

  void Start_Multiplayer();
  void OnEnable_Multiplayer();
  void OnDisable_Multiplayer();
  void SetLobbyButtonsUsable(bool usable) const;
  void StopCheckPlayerAvailable();
  void StopWaiting();
  // The end of a wait for a room that the service refused: the toast, then the create/join choice.
  void ReturnToChoice(const std::string& reason);
  engine::Task CheckPlayerAvailable();
  engine::Task OnWaiting();

  void Start_Countdown();
  void RegisterRemoteCalls();
  platform::MultiplayerService* Network() const;
  bool IsMasterClient() const;
  void RaiseToAll(const char* method, bool viaServer);
  void PublishCount(int32_t count) const;
  engine::Task OnCountdown();
  engine::Task OnRetrieveCountDown();

  const SceneData _data;
  engine::Ref<GameControllerScript> _gameCtrl;
  Turn _turn = Turn::Neutral;
  int32_t _tutorialIndex = 0;
  engine::TaskHandle _onShowTutorial;
  engine::TaskHandle _onCountdown;
  engine::TaskHandle _onRetrieveCountDown;
  engine::Ref<platform::NetworkView> _pv;
  std::optional<PlayerAvatar> _choosenAvatar;  // the skin the shop shows; empty until the scene starts
  std::vector<engine::Ref<ChallengeBtnScript>> challengeBtns;
  engine::TaskHandle _refreshDailyChallenge;
  engine::TaskHandle _checkPlayerAvailable;
  engine::TaskHandle _onWaiting;
  // Each removes one of the lobby's handlers from the network manager's events; held while enabled.
  std::vector<std::function<void()>> _lobbySubscriptions;
  bool _isPaused = false;

  std::optional<float> _shopCoinsShown;  // the wallet's value the shop's coin text was last written for
  std::optional<engine::Event<bool>::HandlerId> _pauseHandler;  // on AppFacts::OnPause while listening
};

}  // namespace game
