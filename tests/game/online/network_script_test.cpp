/*
 * Checks how NetworkScript turns its own calls and the multiplayer service's callbacks into log
 * lines, events, a room cache, spawned balls and shared counters. Online tests queue an answer
 * with online->Push, and RunFrames hands it to the listener, so the result is there to check only
 * after a frame. Offline the service answers inside the call itself, and those tests look at once.
 * The fixture records the script's events in the order they are raised, while the fake back end
 * records the requests it was given.
 */
#include "game/online/network_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "game/gameplay/game_controller_script.h"
#include "game/gameplay/player_script.h"
#include "platform/net/net_fixture.h"
#include "platform/net/network_view.h"

using game::NetworkScript;
using game::PropertyList;
using wire::NetTable;
using wire::NetValue;
using platform::RoomInfo;

namespace {

// The id under which the script's own remote calls travel. SpawnPlayer's sent call must carry it,
// and the dropped-call message names it as view 2.
constexpr int32_t kNetworkViewId = 2;

// The defaults describe a room that can be joined: open, visible, still listed, with one of two
// places taken. Tests change only the argument that matters, and both custom properties stay the
// same throughout.
RoomInfo Room(std::string name, int32_t players = 1, bool open = true, bool visible = true, bool removed = false) {
  RoomInfo room;
  room.name = std::move(name);
  room.playerCount = players;
  room.maxPlayers = 2;
  room.isOpen = open;
  room.isVisible = visible;
  room.removedFromList = removed;
  room.customProperties = {{"RoomNickName", NetValue("Player's Room")}, {"HostName", NetValue("Player")}};
  return room;
}

// Keeps the order of the rooms, so comparing the names also checks each room's place in the cache.
std::vector<std::string> Names(const std::vector<RoomInfo>& rooms) {
  std::vector<std::string> names;
  for (const RoomInfo& room : rooms) names.push_back(room.name);
  return names;
}

// Builds the scene that the script needs and listens to its events. The scene, the runtime, the
// service and the fake back end come from NetFixture; the members here are what the script is
// given and what it reported.
class NetworkScriptTest : public NetFixture {
 protected:
  NetworkScriptTest() {
    // The counters' writes go nowhere: these tests are about the script's own state.
    game::AccountSettings nowhere;
    nowhere.serverUrl = "http://127.0.0.1:1/";
    // ConfigureAccounts is static, so the address is set before the script is added and put back
    // by the destructor.
    NetworkScript::ConfigureAccounts(nowhere);
    startMaster = &scene.CreateObject("Start 0");
    startMaster->GetTransform().SetPosition({-2, 5, 0});
    startOther = &scene.CreateObject("Start 1");
    startOther->GetTransform().SetPosition({2, 5, 0});
    players = &scene.CreateObject(NetworkScript::kPlayersObjectName);
    // The spawn tests compare a ball's position after it was moved under this object. As it lies
    // off the origin, a move that shifted the ball with its new parent would show.
    players->GetTransform().SetPosition({10, 1, 0});

    engine::GameObject& object = scene.CreateObject("Network");
    object.AddComponent<platform::NetworkView>(kNetworkViewId);
    // The start points go in by role, the master client's first and the other peer's second. The
    // function reads worn when it is called, so a test can still change the skin after the script
    // was built.
    script = &object.AddComponent<NetworkScript>(NetworkScript::SceneData{"Ball", {startMaster, startOther}, [this] { return worn; }});
    // One shared list takes the names from all these events, which lets a test check their order
    // as well, such as createdRoom before joinedRoom.
    script->connected.Add([this] { events.push_back("connected"); });
    script->disconnected.Add([this] { events.push_back("disconnected"); });
    script->createdRoom.Add([this] { events.push_back("createdRoom"); });
    script->joinedRoom.Add([this] { events.push_back("joinedRoom"); });
    script->playerJoinedRoom.Add([this] { events.push_back("playerJoinedRoom"); });
    script->roomListUpdate.Add([this](const std::vector<RoomInfo>& rooms) { lastRoomList = Names(rooms); });
  }

  // Puts the default settings back, since the static configuration would otherwise carry over into
  // whatever test runs next in this process.
  ~NetworkScriptTest() override { NetworkScript::ConfigureAccounts(game::AccountSettings{}); }

  // Must run before SpawnPlayer, which creates the ball from the template named in SceneData. The
  // view is added without an id here; the tests then find it under an id such as 1001, given to it
  // by the spawning.
  void RegisterBall() {
    net.RegisterTemplate("Ball", [](engine::Scene& s, engine::Transform* parent) -> engine::GameObject& {
      engine::GameObject& ball = s.CreateObject("Ball", parent);
      ball.AddComponent<platform::NetworkView>();
      ball.AddComponent<game::PlayerScript>(game::PlayerScript::SceneData{});
      return ball;
    });
  }

  // Sends a lobby update along the back end's path and runs the one frame that delivers it, so the
  // cache can be checked on return. The lambda holds its own copy of the rooms, because it runs
  // later.
  void ArriveRoomList(std::vector<RoomInfo> rooms) {
    online->Push([rooms](platform::BackendListener& listener) { listener.OnBackendRoomList(rooms); });
    RunFrames(1);
  }

  engine::LogCapture log;
  std::vector<std::string> events;
  // Ball is sent as 0, the value that the spawn test for the second start point expects.
  game::AvatarVariation worn = game::AvatarVariation::Ball;  // the skin the player's ball wears
  std::vector<std::string> lastRoomList;
  engine::GameObject* startMaster = nullptr;
  engine::GameObject* startOther = nullptr;
  engine::GameObject* players = nullptr;
  NetworkScript* script = nullptr;
};

TEST_F(NetworkScriptTest, InstanceIsFoundAgainAfterItsObjectIsGone) {
  EXPECT_EQ(NetworkScript::Instance(), script);
  runtime.Destroy(script->Object());
  // The instance is gone as soon as Destroy returns, before any frame has run.
  EXPECT_EQ(NetworkScript::Instance(), nullptr);
  // The frame lets the destroyed object go before another view is added with the same id.
  RunFrames(1);
  engine::GameObject& again = scene.CreateObject("Network again");
  again.AddComponent<platform::NetworkView>(kNetworkViewId);
  NetworkScript& second = again.AddComponent<NetworkScript>(NetworkScript::SceneData{});
  EXPECT_EQ(NetworkScript::Instance(), &second);
}

TEST_F(NetworkScriptTest, OfflineConnectPutsThisPeerAloneIntoTheOfflineRoom) {
  script->DoConnect(true);

  // The service reports the connection and the room inside DoConnect, before its own line.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Connected", "JoinedRoom - RoomName: , Creator: ", "Connect"}));
  // The offline peer creates its room and then enters it, so both room events follow the
  // connection.
  EXPECT_EQ(events, (std::vector<std::string>{"connected", "createdRoom", "joinedRoom"}));
  ASSERT_TRUE(net.InRoom());
  EXPECT_EQ(net.CurrentRoom()->name, NetworkScript::kOfflineRoomName);
  // With no properties on the room, the JoinedRoom line above has nothing after RoomName and
  // Creator.
  EXPECT_TRUE(net.CurrentRoom()->customProperties.empty());
  EXPECT_TRUE(net.IsMasterClient());
  EXPECT_TRUE(net.OfflineMode());
  EXPECT_FALSE(net.InLobby());
  EXPECT_TRUE(script->IsConnected());
  EXPECT_FALSE(script->IsRoomFull());
  EXPECT_EQ(net.LocalPlayer().nickName, "Player");
  EXPECT_EQ(net.GameVersion(), "1");
  // The text form of a UUID has 32 hex digits and 4 hyphens, which makes 36 characters.
  EXPECT_EQ(net.LocalPlayer().userId.size(), 36u);
}

TEST_F(NetworkScriptTest, EveryConnectHasANewUserId) {
  script->DoConnect(true);
  const std::string first = net.LocalPlayer().userId;
  // Ends the first session, so that the second DoConnect starts from a disconnected service.
  script->DoDisconnect();
  script->DoConnect(true);
  EXPECT_NE(net.LocalPlayer().userId, first);
  EXPECT_EQ(net.LocalPlayer().userId.size(), 36u);
}

// UseOnline is not called, so the service has no back end to pass the connect to. DoConnect still
// writes its own "Connect" line after the service's refusal.
TEST_F(NetworkScriptTest, OnlineConnectWithoutABackEndFailsClearly) {
  script->DoConnect(false);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             "Multiplayer: cannot connect online: no online back end is available", "Connect"}));
  EXPECT_FALSE(script->IsConnected());
  // A queued event would be raised by this frame, so the empty list also rules out a late one.
  RunFrames(1);
  EXPECT_TRUE(events.empty());
}

TEST_F(NetworkScriptTest, DoDisconnectInTheOfflineRoom) {
  script->DoConnect(true);
  events.clear();
  log.Clear();
  // The offline disconnect is finished when this returns: the log, the event and the service's
  // state are checked without running a frame.
  script->DoDisconnect();
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Disconnected"}));
  EXPECT_EQ(events, (std::vector<std::string>{"disconnected"}));
  EXPECT_FALSE(net.InRoom());
  EXPECT_FALSE(net.IsConnected());
  EXPECT_FALSE(net.IsMasterClient());

  // Outside a room, and disconnected already: nothing more happens.
  script->DoDisconnect();
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(NetworkScriptTest, OnlineDoDisconnectLeavesTheRoomForGoodThenDisconnects) {
  // The two arguments are the local player's number and the master client's number, so (1, 1)
  // makes this peer the master client and (2, 1) makes it the other one.
  ConnectOnlineInRoom(1, 1);
  script->DoDisconnect();
  EXPECT_EQ(online->roomLeaves, 1);
  EXPECT_EQ(online->disconnects, 1);
}

TEST_F(NetworkScriptTest, OnlineConnectJoinsTheLobby) {
  UseOnline();
  script->DoConnect(false);
  EXPECT_EQ(online->connects.size(), 1u);
  EXPECT_EQ(online->connects[0].nickName, "Player");
  EXPECT_EQ(online->connects[0].gameVersion, "1");
  online->Push([](platform::BackendListener& listener) { listener.OnBackendConnected(); });
  RunFrames(1);
  // The order is the reverse of the offline one. DoConnect has logged its line and returned before
  // the back end's answer arrives in a later frame.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Connect", "Connected"}));
  EXPECT_EQ(events, (std::vector<std::string>{"connected"}));
  EXPECT_EQ(online->lobbyJoins, 1);
  // Being connected leads to the lobby and no further; a room is requested only through
  // CreateRoom.
  EXPECT_TRUE(online->createdRooms.empty());
}

TEST_F(NetworkScriptTest, CreateRoomAsksForATwoPlayerRoomNamedAfterTheNickName) {
  UseOnline();
  script->DoConnect(false);
  online->Push([](platform::BackendListener& listener) {
    listener.OnBackendConnected();
    listener.OnBackendJoinedLobby();
  });
  // Both answers arrive in this one frame, in the order they were pushed, so the script is in the
  // lobby when it asks for a room.
  RunFrames(1);
  log.Clear();
  script->CreateRoom();

  ASSERT_EQ(online->createdRooms.size(), 1u);
  const std::string& name = online->createdRooms[0].name;
  EXPECT_EQ(name.rfind("Player's RoomPlayer", 0), 0u) << name;
  // The name is "Player's Room", then the nickname "Player", then a 36-character id. The id keeps
  // rooms apart although each player has the same nickname.
  EXPECT_EQ(name.size(), std::string("Player's RoomPlayer").size() + 36) << name;
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Create Room Queued status: True, ID: " + name}));

  const platform::RoomOptions& options = online->createdRooms[0].options;
  EXPECT_EQ(options.maxPlayers, 2);
  EXPECT_TRUE(options.isOpen);
  EXPECT_TRUE(options.isVisible);
  EXPECT_TRUE(options.publishUserId);
  // The times are in milliseconds, so 30000 is 30 seconds.
  EXPECT_EQ(options.playerTtlMs, 30000);
  EXPECT_EQ(options.emptyRoomTtlMs, 0);
  EXPECT_EQ(options.customRoomProperties,
            (NetTable{{"RoomNickName", NetValue("Player's Room")}, {"HostName", NetValue("Player")}}));
  // The lobby is to publish just these two keys, the ones GetRoomProperties reads for the room
  // list.
  EXPECT_EQ(options.customRoomPropertiesForLobby, (std::vector<std::string>{"RoomNickName", "HostName"}));

  // Refused while the first request is on its way, and named anew all the same.
  script->CreateRoom();
  ASSERT_EQ(log.Lines().size(), 3u);  // the service's refusal between the two of ours
  EXPECT_EQ(log.Lines()[2].rfind("Create Room Queued status: False, ID: Player's RoomPlayer", 0), 0u);
  EXPECT_NE(log.Lines()[2], log.Lines()[0]);
}

TEST_F(NetworkScriptTest, JoinedRoomJoinsByNameAndLogsTheRoomsNames) {
  UseOnline();
  script->DoConnect(false);
  online->Push([](platform::BackendListener& listener) {
    listener.OnBackendConnected();
    listener.OnBackendJoinedLobby();
  });
  RunFrames(1);
  // This only sends the request. The room is entered when the back end reports it, which the test
  // does below.
  script->JoinedRoom("Player's RoomPlayerX");
  EXPECT_EQ(online->joinedRooms, (std::vector<std::string>{"Player's RoomPlayerX"}));

  platform::RoomEntry entry;
  entry.room = Room("Player's RoomPlayerX", 2);
  entry.localActor = 2;
  entry.masterActor = 1;
  entry.players = {platform::NetPlayer{1, "Player", "a"}, platform::NetPlayer{2, "Player", "b"}};
  online->Push([entry](platform::BackendListener& listener) { listener.OnBackendRoomEntered(entry); });
  // Push has only queued the entry, so clearing now drops the earlier "connected" and loses
  // nothing of what the next frame raises.
  events.clear();
  RunFrames(1);
  EXPECT_TRUE(log.Contains("JoinedRoom - RoomName: Player's Room, Creator: Player"));
  // There is no createdRoom, since this peer came into a room that player 1 had made.
  EXPECT_EQ(events, (std::vector<std::string>{"joinedRoom"}));
  EXPECT_TRUE(script->IsRoomFull());
  EXPECT_FALSE(net.IsMasterClient());
}

TEST_F(NetworkScriptTest, APlayerEnteringClosesTheMasterClientsRoom) {
  ConnectOnlineInRoom(1, 1);
  EXPECT_FALSE(script->IsRoomFull());
  events.clear();
  online->Push([](platform::BackendListener& listener) {
    listener.OnBackendPlayerEntered(platform::NetPlayer{2, "Player", "b"});
  });
  RunFrames(1);
  // One change to the open flag, to false: with the second player in, the master client stops
  // others from joining.
  EXPECT_EQ(online->openFlags, (std::vector<bool>{false}));
  EXPECT_EQ(events, (std::vector<std::string>{"playerJoinedRoom"}));
  EXPECT_TRUE(script->IsRoomFull());
}

TEST_F(NetworkScriptTest, APlayerEnteringOnTheOtherPeerOnlyRaisesTheEvent) {
  ConnectOnlineInRoom(2, 1);
  events.clear();
  online->Push([](platform::BackendListener& listener) {
    listener.OnBackendPlayerEntered(platform::NetPlayer{3, "Player", "c"});
  });
  RunFrames(1);
  // Player 2 is not the master client here, so it sends no request about the room's open flag.
  EXPECT_TRUE(online->openFlags.empty());
  EXPECT_EQ(events, (std::vector<std::string>{"playerJoinedRoom"}));
}

TEST_F(NetworkScriptTest, TheRoomCacheFollowsTheLobbysUpdates) {
  UseOnline();
  script->DoConnect(false);
  online->Push([](platform::BackendListener& listener) {
    listener.OnBackendConnected();
    listener.OnBackendJoinedLobby();
  });
  RunFrames(1);

  // One lobby update and the cache expected after it. The steps build on each other, as the script
  // is not reset between them, so changing or moving one changes what the later ones start from.
  struct Step {
    const char* what;
    std::vector<RoomInfo> update;
    std::vector<std::string> cache;
  };
  // For example, the second update changes b and adds d. The cache goes from a, b, c to a, b, c,
  // d, with b still second. The last update shows that entries are handled in order: e is appended
  // and then taken out again, which leaves b alone.
  const std::vector<Step> steps = {
      {"new rooms are appended", {Room("a"), Room("b"), Room("c")}, {"a", "b", "c"}},
      {"a known room is replaced in its place", {Room("b", 2), Room("d")}, {"a", "b", "c", "d"}},
      {"removed from the list", {Room("a", 1, true, true, true)}, {"b", "c", "d"}},
      {"closed", {Room("c", 2, false)}, {"b", "d"}},
      {"invisible", {Room("d", 1, true, false)}, {"b"}},
      {"a room gone that was never cached", {Room("x", 1, false)}, {"b"}},
      {"an empty update", {}, {"b"}},
      {"a room added and gone in one update", {Room("e"), Room("e", 1, true, true, true)}, {"b"}},
  };
  for (const Step& step : steps) {
    // Cleared so that the previous step's list cannot pass for this one's. The empty update must
    // therefore raise the event too, with the whole cache and not just the changes.
    lastRoomList.clear();
    ArriveRoomList(step.update);
    EXPECT_EQ(Names(script->CachedRoomList()), step.cache) << step.what;
    EXPECT_EQ(lastRoomList, step.cache) << step.what;
    EXPECT_EQ(script->GetRoomCount(), static_cast<int32_t>(step.cache.size())) << step.what;
    EXPECT_EQ(script->RoomAvailable(), static_cast<float>(step.cache.size())) << step.what;
  }
  // Room b was cached with one player and updated with two, so the entry was replaced as a whole
  // and not merely recognised by its name.
  EXPECT_EQ(script->CachedRoomList()[0].playerCount, 2);
}

TEST_F(NetworkScriptTest, TheRoomListLogShowsTheUpdatesEntries) {
  ConnectOnlineInRoom(1, 1);
  // Has no custom properties, so the log shows empty texts for both names. Its player count was
  // not set either and reads as 0 of 2.
  RoomInfo bare;
  bare.name = "bare";
  bare.maxPlayers = 2;
  // Drops the lines written while connecting, because every line left at the end is checked
  // against two allowed beginnings.
  log.Clear();
  ArriveRoomList({Room("first", 1), bare});
  // The counters' failed writes may log between the frames as well.
  EXPECT_EQ(log.Count("Room List Update:\n"
                      "first : RoomName: Player's Room, PlayerName: Player, (1/2)\n"
                      "bare : RoomName: , PlayerName: , (0/2)\n"),
            1u);
  for (const std::string& line : log.Lines()) {
    EXPECT_TRUE(line.starts_with("SetData Error") || line.starts_with("Room List")) << line;
  }
}

TEST_F(NetworkScriptTest, RoomPropertiesReadAsText) {
  RoomInfo room = Room("r");
  // An additional property which is neither of the two that PropertyList names; it must not turn
  // up under an index past the last one.
  room.customProperties.emplace("TL", NetValue(3));
  EXPECT_EQ(NetworkScript::GetRoomProperties(PropertyList::RoomNickName, &room), "Player's Room");
  EXPECT_EQ(NetworkScript::GetRoomProperties(PropertyList::HostName, &room), "Player");
  // Numbers outside the enum, above or below, give an empty text instead of an error.
  EXPECT_EQ(NetworkScript::GetRoomProperties(static_cast<PropertyList>(2), &room), "");
  EXPECT_EQ(NetworkScript::GetRoomProperties(static_cast<PropertyList>(-1), &room), "");

  room.customProperties.erase("HostName");
  // A value of another type is not converted: the number 7 reads as an empty text, not as "7". A
  // key that is missing gives the same result.
  room.customProperties.insert_or_assign("RoomNickName", NetValue(7));
  EXPECT_EQ(NetworkScript::GetRoomProperties(PropertyList::HostName, &room), "");
  EXPECT_EQ(NetworkScript::GetRoomProperties(PropertyList::RoomNickName, &room), "");

  // Without a room: the current one, or none.
  EXPECT_EQ(NetworkScript::GetRoomProperties(PropertyList::HostName), "");
  script->DoConnect(true);
  // The offline room starts without properties, so HostName has to be set before the lookup
  // without a room argument can find it.
  ASSERT_TRUE(net.SetRoomCustomProperties({{"HostName", NetValue("Host")}}));
  EXPECT_EQ(NetworkScript::GetRoomProperties(PropertyList::HostName), "Host");
}

TEST_F(NetworkScriptTest, TheCountdownPropertyTravelsThroughTheOfflineRoom) {
  script->DoConnect(true);
  ASSERT_TRUE(net.SetRoomCustomProperties({{"TL", NetValue(3)}}));
  const NetValue* count = net.CurrentRoom()->Property("TL");
  // Property returns a pointer that is null for an unknown key, so this has to stop the test
  // before the value is read.
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->AsInt32(), 3);
}

// The scene starts with a ball that the controller already uses. After SpawnPlayer the controller
// must point at the new ball, and the old one must be gone a frame later.
TEST_F(NetworkScriptTest, SpawnPlayerOfflineReplacesTheScenesBall) {
  RegisterBall();
  engine::GameObject& sceneBall = scene.CreateObject("Scene Ball");
  sceneBall.AddComponent<platform::NetworkView>(3);
  game::PlayerScript& scenePlayer = sceneBall.AddComponent<game::PlayerScript>(game::PlayerScript::SceneData{});
  game::GameControllerScript::SceneData controllerData;
  controllerData.player = &scenePlayer;
  scene.CreateObject("Game Controller").AddComponent<game::GameControllerScript>(controllerData);
  game::GameControllerScript* controller = game::GameControllerScript::Instance();
  ASSERT_NE(controller, nullptr);

  script->DoConnect(true);
  script->SpawnPlayer();

  // The id is the player's number times 1000 plus a running number: player 1's first view is 1001,
  // and player 2's is 2001.
  platform::NetworkView* view = net.FindView(1001);
  ASSERT_NE(view, nullptr);
  engine::GameObject& ball = view->Object();
  EXPECT_TRUE(view->IsMine());
  EXPECT_EQ(controller->Player(), ball.GetComponent<game::PlayerScript>());
  // Call_SpawnPlayer_RPC ran at once: under "Players", still at the master client's start point.
  EXPECT_EQ(ball.GetTransform().Parent(), &players->GetTransform());
  EXPECT_EQ(ball.GetTransform().Position(), startMaster->GetTransform().Position());

  // Taken while the old ball still exists; it reads as false once the frame has removed the
  // object.
  const engine::Ref<engine::GameObject> oldBall(&sceneBall);
  RunFrames(1);
  EXPECT_FALSE(oldBall);
}

TEST_F(NetworkScriptTest, SpawnPlayerOnTheOtherPeerUsesTheSecondStartPoint) {
  RegisterBall();
  ConnectOnlineInRoom(2, 1);
  script->SpawnPlayer();
  platform::NetworkView* view = net.FindView(2001);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetTransform().Position(), startOther->GetTransform().Position());
  EXPECT_EQ(view->GetTransform().Parent(), &players->GetTransform());
  ASSERT_EQ(online->sentRpcs.size(), 1u);
  EXPECT_EQ(online->sentRpcs[0].message.method, "Call_SpawnPlayer_RPC");
  EXPECT_EQ(online->sentRpcs[0].message.viewId, kNetworkViewId);
  // The call carries the new ball's view id, by which a receiving peer finds the ball to place
  // under "Players".
  EXPECT_EQ(online->sentRpcs[0].message.args, (std::vector<NetValue>{NetValue(2001)}));
  ASSERT_EQ(online->instantiations.size(), 1u);
  EXPECT_EQ(online->instantiations[0].data, (std::vector<NetValue>{NetValue(0)})) << "the default skin";
}

TEST_F(NetworkScriptTest, SpawnPlayerSendsTheWornSkinWithTheBall) {
  RegisterBall();
  ConnectOnlineInRoom(1, 1, true);
  // Set after the script was built, so this also proves that the skin is asked for at the moment
  // of spawning.
  worn = game::AvatarVariation::Purple_Ball;
  script->SpawnPlayer();
  ASSERT_EQ(online->instantiations.size(), 1u);
  // The skin travels as its enum number, 5 for Purple_Ball, as the only entry in the instantiation
  // data.
  EXPECT_EQ(online->instantiations[0].data, (std::vector<NetValue>{NetValue(5)}));
  platform::NetworkView* view = net.FindView(1001);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->InstantiationData(), online->instantiations[0].data) << "this peer's own ball is told the same";
}

// A score told while a link was down never arrives, so the own ball tells it again on each way back.
TEST_F(NetworkScriptTest, TheOwnBallTellsItsScoreAgainWhenALinkComesBack) {
  RegisterBall();
  ConnectOnlineInRoom(1, 1, true);
  script->SpawnPlayer();
  // Counts the score calls sent from view 1001, which is this peer's own ball; calls from the
  // script's view do not count.
  const auto scoreCalls = [this] {
    return std::count_if(online->sentRpcs.begin(), online->sentRpcs.end(), [](const auto& sent) {
      return sent.message.viewId == 1001 && sent.message.method == game::PlayerScript::Call_Score;
    });
  };
  online->Push([](platform::BackendListener& listener) { listener.OnBackendPlayerEntered({2, "Other", "other"}); });
  online->Push([](platform::BackendListener& listener) { listener.OnBackendPlayerAway(2); });
  RunFrames(1);
  // Neither the other player's entry nor its going away makes the ball send its score, so the
  // count starts from zero for the two returns below.
  ASSERT_EQ(scoreCalls(), 0);
  online->Push([](platform::BackendListener& listener) { listener.OnBackendPlayerBack(2); });
  RunFrames(1);
  EXPECT_EQ(scoreCalls(), 1) << "the other player is back";
  // Called directly in place of a room entry from the back end, with the ball already spawned, as
  // when this peer itself comes back.
  script->OnJoinedRoom();
  EXPECT_EQ(scoreCalls(), 2) << "this peer is back in";
}

TEST_F(NetworkScriptTest, SpawnPlayerCallsWithWrongArgumentsAreDropped) {
  script->DoConnect(true);
  log.Clear();
  // The argument types are checked before the method runs, and a text holding digits is not turned
  // into a number.
  script->PV()->Rpc(NetworkScript::Call_SpawnPlayer, platform::RpcTarget::All, {NetValue("1001")});
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             "Remote call 'Call_SpawnPlayer_RPC' dropped: view 2 expects (int32), got (string)"}));
  // This one has the right type and reaches the method, which then finds no view with that id and
  // only logs it.
  script->PV()->Rpc(NetworkScript::Call_SpawnPlayer, platform::RpcTarget::All, {NetValue(1234)});
  EXPECT_TRUE(log.Contains("Call_SpawnPlayer_RPC: no network view with id 1234"));
}

}  // namespace

// --- The shared statistics counters ----------------------------------------------------------------

namespace {

using game::LoginAcc;

// The player whose entry fills a two-player room, which the counter tests use to move from an open
// room to a full one.
platform::NetPlayer SecondPlayer() { return platform::NetPlayer{2, "Player", "b"}; }

// LoginAcc holds the rooms first and the players second. The rooms go from 1 to 3 with the lobby's
// list, to 2 when the second player fills this peer's room, and stay there. The player is counted
// from the connection until its end.
TEST_F(NetworkScriptTest, AnOnlineMasterClientsRoomCountsInAndOut) {
  ConnectOnlineInRoom(1, 1, true);
  EXPECT_EQ(script->Data(), (LoginAcc{1, 1}));  // the player on the ready connection, the room it created

  ArriveRoomList({Room("a"), Room("b"), Room("c")});
  EXPECT_EQ(script->Data(), (LoginAcc{3, 1}));  // what the lobby lists, whatever was counted before

  online->Push([](platform::BackendListener& listener) { listener.OnBackendPlayerEntered(SecondPlayer()); });
  RunFrames(1);
  EXPECT_EQ(script->Data(), (LoginAcc{2, 1}));  // the full room is no longer open

  // In a full room the disconnect takes no room off; the end of the connection takes the player off.
  script->DoDisconnect();
  EXPECT_EQ(script->Data(), (LoginAcc{2, 1}));
  // DoDisconnect only sends the request to the fake back end. The end of the connection has to be
  // reported separately, and that report takes the player count from 1 to 0.
  online->Push([](platform::BackendListener& listener) {
    listener.OnBackendDisconnected(platform::DisconnectCause::ClientLogic);
  });
  RunFrames(1);
  EXPECT_EQ(script->Data(), (LoginAcc{2, 0}));
}

TEST_F(NetworkScriptTest, TheMasterClientAloneInItsRoomTakesItOffWhenItLeaves) {
  ConnectOnlineInRoom(1, 1, true);
  ASSERT_EQ(script->Data(), (LoginAcc{1, 1}));
  script->DoDisconnect();
  // The room was still open with one player in it, so leaving takes the rooms from 1 to 0. The
  // player stays counted because the end of the connection has not been reported yet.
  EXPECT_EQ(script->Data(), (LoginAcc{0, 1}));
}

TEST_F(NetworkScriptTest, TheOtherPeerCountsNoRoomsOfItsOwn) {
  ConnectOnlineInRoom(2, 1);
  // Compared with itself later and not with fixed numbers: what matters is that neither the entry
  // nor the disconnect changes the counters on a peer that is not the master client.
  const LoginAcc before = script->Data();
  online->Push([](platform::BackendListener& listener) { listener.OnBackendPlayerEntered(SecondPlayer()); });
  RunFrames(1);
  script->DoDisconnect();
  EXPECT_EQ(script->Data(), before);
}

TEST_F(NetworkScriptTest, AnOfflineGameLeavesTheCountersAlone) {
  script->DoConnect(true);
  ASSERT_TRUE(net.InRoom());
  script->DoDisconnect();
  RunFrames(2);
  EXPECT_EQ(script->Data(), LoginAcc{});
  // The line that a failed write logs. The configured address answers nothing, so a write made for
  // an offline game would end in it.
  EXPECT_EQ(log.Count("SetData Error: Unknown Error. Please try again later."), 0u);
}

// A read from the configured address fails and logs this line, so counting the lines counts the
// reads that have ended.
constexpr const char* kReadFailed = "GetData Error: Unknown Error. Please try again later.";

TEST_F(NetworkScriptTest, TheSecondPlayerInTheMastersRoomEndsTheReadLoop) {
  // Frames that take no game time, until the read failed `count` times or for a while.
  const auto readUntil = [this](size_t count, int frames) {
    // Stops early once enough reads have failed. Otherwise the frames set the limit: at 1 ms or
    // more each, 5000 frames wait at least 5 seconds and 200 at least 0.2 seconds.
    for (int frame = 0; frame < frames && log.Count(kReadFailed) < count; ++frame) {
      runtime.RunFrame(0);
      // The request needs real time to fail, while RunFrame(0) keeps game time still, so waiting
      // here does not by itself bring the next read closer.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return log.Count(kReadFailed);
  };
  ConnectOnlineInRoom(1, 1);
  script->GetData();
  ASSERT_EQ(readUntil(1, 5000), 1u);
  online->Push([](platform::BackendListener& listener) { listener.OnBackendPlayerEntered(SecondPlayer()); });
  RunFrames(1);
  // Moves game time on without waiting, so that a loop still running would be due to read again.
  // Without it, the unchanged count below would show nothing.
  runtime.Time().Skip(20);
  EXPECT_EQ(readUntil(2, 200), 1u);

  // A later GetData starts it again.
  script->GetData();
  // The count covers the whole test, so 2 means exactly one new read since the loop ended.
  EXPECT_EQ(readUntil(2, 5000), 2u);
}

}  // namespace
