/*
 * Assembles the screen controller's scene and gives tests access to it by object name. ScreenData
 * fills the scene data through Node, which finds an object or creates it, so a test that later
 * asks for a panel by name gets the very object the controller was given. BuildWith then creates
 * the scripts, wires them together and stores the pointers that ConnectOffline and BallEnters
 * follow, so one of the build methods has to run before those two.
 */
#include "game/screens/screen_fixture.h"

#include "engine/core/transform.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/render/image.h"
#include "game/screens/room_btn.h"
#include "platform/net/network_view.h"

namespace game::testing {

// The members initialise in declaration order: the folder exists before the store opens a file in
// it, and the runtime before a scene is created in it.
ScreenFixture::ScreenFixture()
    : store(engine::PreferenceStore::Open(dataFolder / "prefs.db")),
      scene(runtime.Scenes().CreateScene("Main")),
      facts(dataFolder.Path()) {
  // The runtime is handed plain pointers; the fixture keeps ownership of both objects.
  runtime.SetService<engine::AppFacts>(&facts);
  runtime.SetService<engine::PreferenceStore>(store.get());
}

ScreenFixture::~ScreenFixture() {
  // Both services are withdrawn while the runtime still exists. The store closes here and facts is
  // destroyed before the runtime, so a pointer left registered would dangle while the scene is
  // torn down.
  runtime.SetService<engine::PreferenceStore>(nullptr);
  runtime.SetService<engine::AppFacts>(nullptr);
  store.reset();
}

void ScreenFixture::RunFrames(int count) {
  for (int i = 0; i < count; ++i) runtime.RunFrame(engine::GameTime::kFrameSeconds);
}

engine::GameObject& ScreenFixture::Node(const std::string& name) {
  // The first object with the name wins. An unknown name creates an empty object instead of
  // failing, so a test has to spell names exactly as ScreenData does.
  for (const auto& object : scene.Objects()) {
    if (object->Name() == name) return *object;
  }
  return scene.CreateObject(name);
}

engine::UiGroup& ScreenFixture::Panel(const std::string& name) {
  engine::GameObject& object = Node(name);
  // Adding the group just when it is missing makes repeated calls return the same component,
  // whether ScreenData or the test asks first.
  if (auto* group = object.GetComponent<engine::UiGroup>()) return *group;
  return object.AddComponent<engine::UiGroup>();
}

engine::UiText& ScreenFixture::Text(const std::string& name) {
  engine::GameObject& object = Node(name);
  if (auto* text = object.GetComponent<engine::UiText>()) return *text;
  return object.AddComponent<engine::UiText>();
}

engine::GameObject& ScreenFixture::Icon(const std::string& name) { return Node(name); }

bool ScreenFixture::IsShown(const engine::UiGroup& panel) {
  // IsShown and IsHidden are not opposites: a panel at alpha 0.5, or one whose object is inactive,
  // is neither. A hidden panel must still have an active object, because hiding works through the
  // group's settings.
  return panel.Alpha() == 1 && panel.Interactable() && panel.BlocksRaycasts() && panel.Object().ActiveSelf();
}

bool ScreenFixture::IsHidden(const engine::UiGroup& panel) {
  return panel.Alpha() == 0 && !panel.Interactable() && !panel.BlocksRaycasts() && panel.Object().ActiveSelf();
}

// Meant to be called once per test: a second call would find the same objects by name but add
// further buttons and images to them, and append again to yellowCards and pictures.
UIScript::SceneData ScreenFixture::ScreenData(int32_t pages, int32_t countValue, size_t yellowIcons) {
  UIScript::SceneData data;
  data.txtScore = &Text("TxtScore");
  data.txtCoin = &Text("TxtCoin");
  data.txtGameoverScore = &Text("TxtGameoverScore");
  data.txtHighScore = &Text("TxtHighScore");
  data.txtGameOverCoin = &Text("TxtGameOverCoin");
  data.mainMenu = &Panel("MainMenu");
  data.playMenu = &Panel("PlayMenu");
  data.gameoverMenu = &Panel("GameoverMenu");
  data.tutorialScreen = &Panel("TutorialScreen");
  data.titlePanel = &Panel("TitlePanel");
  data.gameModePanel = &Panel("GameModePanel");
  data.aboutPanel = &Panel("AboutPanel");
  data.imgIsBeatHighArrow = &Icon("ImgIsBeatHighArrow");
  data.newRecordSign = &Icon("NewRecordSign");
  // With yellowIcons at 2 this makes YellowCard0 and YellowCard1; zero leaves both lists empty.
  // The fixture's list and the scene data hold the same pointers in the same order.
  for (size_t i = 0; i < yellowIcons; ++i) {
    yellowCards.push_back(&Icon("YellowCard" + std::to_string(i)));
    data.yellowCard.push_back(yellowCards.back());
  }
  data.redCard = &Icon("RedCard");
  data.txtVersion = &Text("TxtVersion");
  doubleCoin = &Node("BtnDoubleCoin").AddComponent<engine::UiButton>();
  data.btnDoubleCoin = doubleCoin;
  data.btnAchievement = &Icon("BtnAchievement");
  data.btnLeaderboard = &Icon("BtnLeaderboard");
  playServiceImage = &Node("ImgBtnPlayStore").AddComponent<engine::UiImage>();
  data.imgBtnPlayStore = playServiceImage;
  data.tutorialPanel = &Panel("TutorialPanel");
  tutorialPicture = &Node("TutorialImage").AddComponent<engine::UiImage>();
  data.tutoriaImage = tutorialPicture;
  for (int32_t i = 0; i < pages; ++i) {
    // Each page gets an image of its own size, 1x1, 2x1 and 3x1 for three pages, and the fixture
    // shares ownership so a test can compare the sprite on display with pictures[i].
    pictures.push_back(engine::Sprite::Create(engine::Image(1 + i, 1)));
    data.tutoriaList.push_back(pictures.back());
    data.tutorialImageTextList_Tutorial.push_back("Page text " + std::to_string(i));
  }
  data.infoText_Tutorial = &Text("InfoText_Tutorial");
  data.textTutorial_Tutorial = &Text("TextTutorial_Tutorial");
  data.closeButton_Tutorial = &Icon("CloseButton_Tutorial");
  data.countdownPanel = &Panel("CountdownPanel");
  data.countdownText = &Text("CountdownText");
  data.countValue = countValue;
  data.linkPanel = &Panel("LinkPanel");
  data.txtLink = &Text("LinkText");
  data.shopMenu = &Panel("ShopMenu");
  data.txtShopCoin = &Text("TxtShopCoin");
  data.txt_CoinPrice = &Text("Txt_CoinPrice");
  data.txt_BuyValidation = &Text("Txt_BuyValidation");
  data.btnCoinPrice = &Icon("BtnCoinPrice");
  data.imgBall = &Node("ImgBall").AddComponent<engine::UiImage>();
  data.dailyChallengePanel = &Panel("DailyChallengePanel");
  data.pausePanel = &Panel("PausePanel");
  data.contentDailyChallenge = &Icon("ContentDailyChallenge");
  data.objChallengeBtn = [](engine::Scene& where, engine::Transform* parent) -> engine::GameObject& {
    return where.CreateObject("ChallengeEntry", parent);
  };
  data.multiplayerPanel = &Panel("MultiplayerPanel");
  data.onlineStatus = &Text("OnlineStatus");
  data.roomAvailableStatus = &Text("RoomAvailableStatus");
  data.playerAvailableStatus = &Text("PlayerAvailableStatus");
  data.modeMultiplayerPanel = &Panel("ModeMultiplayerPanel");
  data.createBtn = &Node("CreateBtn").AddComponent<engine::UiButton>();
  data.joinBtn = &Node("JoinBtn").AddComponent<engine::UiButton>();
  data.roomlistPanel = &Panel("RoomlistPanel");
  data.content_Roomlist = &Icon("Content_Roomlist");
  // A caption field and, below the root, a button, as the scene's room entries have them.
  data.roomnameBtn = [](engine::Scene& where, engine::Transform* parent) -> engine::GameObject& {
    // The caption hangs below the button, not beside it, and RoomBtn sits on the root with a
    // pointer to the caption's text.
    engine::GameObject& entry = where.CreateObject("RoomEntry", parent);
    engine::GameObject& join = where.CreateObject("Join", &entry.GetTransform());
    join.AddComponent<engine::UiButton>();
    engine::GameObject& caption = where.CreateObject("Caption", &join.GetTransform());
    entry.AddComponent<RoomBtn>(&caption.AddComponent<engine::UiText>());
    return entry;
  };
  data.waitingRoomPanel = &Panel("WaitingRoomPanel");
  data.waitingRoom_Multiplayer = &Text("WaitingRoom_Multiplayer");
  return data;
}

void ScreenFixture::Build(int32_t pages, int32_t countValue, size_t yellowIcons) {
  BuildWith(ScreenData(pages, countValue, yellowIcons));
}

void ScreenFixture::BuildWith(UIScript::SceneData screens) {
  // Everything up to EndConstruction is created before any component wakes. The game controller
  // comes after the screen, ball and row because its scene data points to all three.
  runtime.BeginConstruction();
  engine::GameObject& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<platform::NetworkView>(kScreenViewId);
  ui = &canvas.AddComponent<UIScript>(std::move(screens));

  engine::GameObject& ballObject = scene.CreateObject("Ball");
  ballObject.SetTag("Player");
  ballObject.AddComponent<platform::NetworkView>(kBallViewId);
  ball = &ballObject.AddComponent<PlayerScript>(PlayerScript::SceneData{});

  row = &scene.CreateObject("Row");
  row->AddComponent<platform::NetworkView>(kRowViewId);
  auto& rowScript = row->AddComponent<LandsScript>(LandsScript::SceneData{});

  GameControllerScript::SceneData game;
  game.ui = ui;
  game.player = ball;
  game.startYPos = kStartYPos;
  game.lands = {&rowScript};
  controller = &scene.CreateObject("GameController").AddComponent<GameControllerScript>(std::move(game));

  engine::GameObject& manager = scene.CreateObject("NetworkManager");
  manager.AddComponent<platform::NetworkView>(kNetworkManagerViewId);
  networkManager = &manager.AddComponent<NetworkScript>(NetworkScript::SceneData{});
  runtime.EndConstruction();
  RunFrames(1);
}

// Needs a built scene, since networkManager is null until then. A failed ASSERT here returns from
// this helper alone; the calling test carries on with the failure recorded.
void ScreenFixture::ConnectOffline() {
  networkManager->DoConnect(true);
  ASSERT_TRUE(network.InRoom());
  ASSERT_TRUE(network.IsMasterClient());
}

void ScreenFixture::BallEnters(const std::string& tag) {
  // Calls the ball's handler directly, so no physics step or overlap is needed. The tag is set
  // before the call for the handler to read, and each call leaves one more trigger object in the
  // scene.
  engine::GameObject& trigger = scene.CreateObject(tag + " trigger");
  trigger.SetTag(tag);
  auto& collider = trigger.AddComponent<engine::BoxCollider2D>();
  collider.SetTrigger(true);
  ball->OnTriggerEnter2D(collider);
}

}  // namespace game::testing
