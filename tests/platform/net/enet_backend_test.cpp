// Two game clients in one process against a real plunkfield-server: connection, lobby, rooms,
// remote calls, instantiation, room properties, the master hand-over, view state and the ways a
// link ends.
#include "platform/net/enet_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/net/relay_peer.h"
#include "support/server_process.h"
#include "support/silent_udp_port.h"
#include "support/temp_folder.h"
#include "support/test_name.h"

namespace {

using platform::RpcTarget;
using test_support::ServerProcess;

const std::string kRoom = "Player's RoomPlayer-enet-test";

// Notes every "Ping" that reaches its view, with who raised it last.
class Pinged : public engine::Component {
 public:
  void Awake() override {
    Object().GetComponent<platform::NetworkView>()->RegisterRpc<int32_t>("Ping",
                                                                         [this](int32_t n) { pings.push_back(n); });
  }
  std::vector<int32_t> pings;
};

platform::RoomOptions TwoPlayerRoom() {
  platform::RoomOptions options;
  options.maxPlayers = 2;
  options.publishUserId = true;
  options.playerTtlMs = 30000;
  options.customRoomProperties = {{"RoomNickName", wire::NetValue("Player's Room")},
                                  {"HostName", wire::NetValue("Player")}};
  options.customRoomPropertiesForLobby = {"RoomNickName", "HostName"};
  return options;
}

Pinged& AddPinged(RelayPeer& peer, int32_t viewId) {
  engine::GameObject& object = peer.scene.CreateObject("Shared " + std::to_string(viewId));
  object.AddComponent<platform::NetworkView>(viewId);
  return object.AddComponent<Pinged>();
}

void RegisterBall(RelayPeer& peer) {
  peer.net.RegisterTemplate("Ball", [](engine::Scene& scene, engine::Transform* parent) -> engine::GameObject& {
    engine::GameObject& ball = scene.CreateObject("Ball", parent);
    ball.AddComponent<platform::NetworkView>();
    ball.AddComponent<Pinged>();
    return ball;
  });
}

class EnetBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ServerProcess::ProgramExists()) GTEST_SKIP() << ServerProcess::ProgramPath() << " is not built";
    _server = std::make_unique<ServerProcess>(
        // Two workers: a room goes to the one the clients are not on, so every room is reached
        // through a seat on another worker.
        std::vector<std::string>{"--data-dir", _folder.Path().string(), "--relay-workers", "2"},
        _folder.Path() / "server.log");
    link.port = _server->RelayPort();
    link.connectTimeout = std::chrono::milliseconds(1500);
    link.dropTimeout = std::chrono::milliseconds(1000);
  }

  std::unique_ptr<RelayPeer> Peer(const std::string& userId) { return std::make_unique<RelayPeer>(link, userId); }

  // Connected and in the lobby.
  std::unique_ptr<RelayPeer> InLobby(const std::string& userId) {
    auto peer = Peer(userId);
    EXPECT_TRUE(peer->net.ConnectUsingSettings());
    EXPECT_TRUE(RunUntil({peer.get()}, [&] { return peer->Heard("OnConnectedToMaster"); }))
        << "no connection to the relay";
    EXPECT_TRUE(peer->net.JoinLobby());
    EXPECT_TRUE(RunUntil({peer.get()}, [&] { return peer->net.InLobby(); })) << "never in the lobby";
    return peer;
  }

  // `host` made kRoom and `guest` joined it.
  void PairUp(RelayPeer& host, RelayPeer& guest) {
    ASSERT_TRUE(host.net.CreateRoom(kRoom, TwoPlayerRoom()));
    ASSERT_TRUE(RunUntil({&host, &guest}, [&] { return host.net.InRoom(); })) << "the room was never entered";
    ASSERT_TRUE(guest.net.JoinRoom(kRoom));
    ASSERT_TRUE(RunUntil({&host, &guest}, [&] { return guest.net.InRoom() && host.net.PlayersInRoom().size() == 2; }))
        << "the guest never got in";
  }

  ServerProcess& Server() { return *_server; }

  platform::RelayLinkSettings link;

 private:
  test_support::TempFolder _folder{"enet-backend"};
  std::unique_ptr<ServerProcess> _server;
};

TEST_F(EnetBackendTest, AClientSeesAnotherClientsRoomInItsListAndJoinsIt) {
  auto host = InLobby("host");
  auto guest = InLobby("guest");
  std::vector<platform::RoomInfo> listed;
  struct ListWatcher : platform::MultiplayerCallbacks {
    std::vector<platform::RoomInfo>& rooms;
    explicit ListWatcher(std::vector<platform::RoomInfo>& r) : rooms(r) {}
    void OnRoomListUpdate(const std::vector<platform::RoomInfo>& update) override {
      rooms.insert(rooms.end(), update.begin(), update.end());
    }
  } watcher(listed);
  guest->net.AddCallbackTarget(watcher);

  ASSERT_TRUE(host->net.CreateRoom(kRoom, TwoPlayerRoom()));
  const auto seen = [&] {
    return std::any_of(listed.begin(), listed.end(), [](const platform::RoomInfo& room) { return room.name == kRoom; });
  };
  ASSERT_TRUE(RunUntil({host.get(), guest.get()}, seen)) << "the new room never reached the other lobby member";
  const auto entry = std::find_if(listed.begin(), listed.end(),
                                  [](const platform::RoomInfo& room) { return room.name == kRoom; });
  EXPECT_EQ(entry->playerCount, 1);
  EXPECT_EQ(entry->maxPlayers, 2);
  EXPECT_TRUE(entry->isOpen);
  EXPECT_EQ(entry->customProperties.at("RoomNickName").AsString(), "Player's Room");
  EXPECT_TRUE(host->Heard("OnCreatedRoom"));
  EXPECT_TRUE(host->Heard("OnJoinedRoom"));
  EXPECT_TRUE(host->net.IsMasterClient());

  ASSERT_TRUE(guest->net.JoinRoom(kRoom));
  ASSERT_TRUE(RunUntil({host.get(), guest.get()}, [&] { return guest->Heard("OnJoinedRoom"); }));
  EXPECT_FALSE(guest->Heard("OnCreatedRoom"));
  EXPECT_FALSE(guest->net.IsMasterClient());
  EXPECT_EQ(guest->net.CurrentRoom()->customProperties.at("HostName").AsString(), "Player");
  ASSERT_TRUE(RunUntil({host.get(), guest.get()}, [&] { return host->net.PlayersInRoom().size() == 2; }));
  EXPECT_TRUE(host->Heard("OnPlayerEnteredRoom " + std::to_string(guest->net.LocalPlayer().actorNumber)));
  guest->net.RemoveCallbackTarget(watcher);
}

TEST_F(EnetBackendTest, AJoinOfARoomThatIsNotThereFailsWithItsReason) {
  auto guest = InLobby("guest");
  ASSERT_TRUE(guest->net.JoinRoom("no such room"));
  ASSERT_TRUE(RunUntil({guest.get()}, [&] { return guest->Heard("OnJoinRoomFailed NotFound"); }));
  EXPECT_FALSE(guest->net.InRoom());
  EXPECT_TRUE(guest->net.IsConnectedAndReady()) << "a failed join leaves the client free to try again";
}

struct CallCase {
  std::string name;
  RpcTarget target;
  // What the raiser's own view has seen as soon as both calls went: All runs there at once, a call
  // through the server only once it comes back.
  std::vector<int32_t> raiserSeesAtOnce;
};

void PrintTo(const CallCase& c, std::ostream* out) { *out << c.name; }

class EnetBackendCallTest : public EnetBackendTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(EnetBackendCallTest, ARemoteCallOnASceneViewReachesTheOtherPeer) {
  auto host = InLobby("host");
  auto guest = InLobby("guest");
  Pinged& hostRow = AddPinged(*host, 7);
  Pinged& guestRow = AddPinged(*guest, 7);
  PairUp(*host, *guest);

  platform::NetworkView& view = *host->net.FindView(7);
  view.Rpc("Ping", GetParam().target, {wire::NetValue(1)});
  view.Rpc("Ping", GetParam().target, {wire::NetValue(2)});
  EXPECT_EQ(hostRow.pings, GetParam().raiserSeesAtOnce);
  ASSERT_TRUE(RunUntil({host.get(), guest.get()}, [&] { return guestRow.pings.size() == 2; }))
      << "the calls never reached the other peer";
  EXPECT_EQ(guestRow.pings, (std::vector<int32_t>{1, 2}));
  RunUntil({host.get(), guest.get()}, [&] { return hostRow.pings.size() >= 2; });
  RunUntil({host.get(), guest.get()}, [] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(hostRow.pings, (std::vector<int32_t>{1, 2})) << "each call runs once on its raiser, in order";
}

INSTANTIATE_TEST_SUITE_P(Targets, EnetBackendCallTest,
                         ::testing::Values(CallCase{"all, run here at once", RpcTarget::All, {1, 2}},
                                           CallCase{"all through the server", RpcTarget::AllViaServer, {}}),
                         test_support::CaseName());

TEST_F(EnetBackendTest, ANetworkInstantiationIsBuiltOnTheOtherPeerAndCallsOnItReachIt) {
  auto host = InLobby("host");
  auto guest = InLobby("guest");
  RegisterBall(*host);
  RegisterBall(*guest);
  PairUp(*host, *guest);

  engine::GameObject* ball = guest->net.Instantiate("Ball", {1, 2, 0});
  ASSERT_NE(ball, nullptr);
  const int32_t id = ball->GetComponent<platform::NetworkView>()->ViewId();
  EXPECT_EQ(id, guest->net.LocalPlayer().actorNumber * platform::NetworkView::kIdsPerPlayer + 1);
  ASSERT_TRUE(RunUntil({host.get(), guest.get()}, [&] { return host->net.FindView(id) != nullptr; }))
      << "the copy was never built";
  platform::NetworkView& copy = *host->net.FindView(id);
  EXPECT_EQ(copy.OwnerActor(), guest->net.LocalPlayer().actorNumber);
  EXPECT_FALSE(copy.IsMine());
  EXPECT_EQ(copy.GetTransform().Position(), (engine::Vec3{1, 2, 0}));

  ball->GetComponent<platform::NetworkView>()->Rpc("Ping", RpcTarget::AllViaServer, {wire::NetValue(9)});
  Pinged& copyPings = *copy.Object().GetComponent<Pinged>();
  ASSERT_TRUE(RunUntil({host.get(), guest.get()}, [&] { return !copyPings.pings.empty(); }));
  EXPECT_EQ(copyPings.pings, (std::vector<int32_t>{9}));
}

TEST_F(EnetBackendTest, RoomPropertiesAndTheOpenFlagOfTheMasterReachTheOtherPlayer) {
  auto host = InLobby("host");
  auto guest = InLobby("guest");
  PairUp(*host, *guest);

  ASSERT_TRUE(host->net.SetRoomCustomProperties({{"TL", wire::NetValue(3)}}));
  ASSERT_TRUE(host->net.SetRoomOpen(false));
  ASSERT_TRUE(RunUntil({host.get(), guest.get()}, [&] {
    const platform::RoomInfo* room = guest->net.CurrentRoom();
    return room->Property("TL") != nullptr && !room->isOpen;
  })) << "the master's changes never reached the other player";
  EXPECT_EQ(guest->net.CurrentRoom()->Property("TL")->AsInt32(), 3);
  EXPECT_EQ(host->net.CurrentRoom()->Property("TL")->AsInt32(), 3) << "the master sees its own change too";
}

TEST_F(EnetBackendTest, TheMasterLeavingHandsTheRoleToTheOtherPlayer) {
  auto host = InLobby("host");
  auto guest = InLobby("guest");
  PairUp(*host, *guest);
  const int32_t hostActor = host->net.LocalPlayer().actorNumber;
  ASSERT_FALSE(guest->net.IsMasterClient());

  ASSERT_TRUE(host->net.LeaveRoom());
  ASSERT_TRUE(RunUntil({host.get(), guest.get()}, [&] { return guest->net.IsMasterClient(); }))
      << "the role was never handed over";
  EXPECT_TRUE(guest->Heard("OnPlayerLeftRoom " + std::to_string(hostActor)));
  EXPECT_EQ(guest->net.PlayersInRoom().size(), 1u);
  EXPECT_TRUE(RunUntil({host.get()}, [&] { return host->Heard("OnLeftRoom"); }));
}

TEST_F(EnetBackendTest, TheOwnersObservedViewIsShownOnTheOtherPeer) {
  auto host = InLobby("host");
  auto guest = InLobby("guest");
  AddPinged(*host, 3);
  AddPinged(*guest, 3);
  PairUp(*host, *guest);
  platform::NetworkView& row = *host->net.FindView(3);
  platform::NetworkView& shown = *guest->net.FindView(3);
  row.SetObserved(true);
  shown.SetObserved(true);

  row.GetTransform().SetPosition({4, -2, 0});
  ASSERT_TRUE(RunUntil({host.get(), guest.get()}, [&] {
    const engine::Vec3 at = shown.GetTransform().Position();
    return at.x == 4 && at.y == -2;
  })) << "the other peer never showed the owner's state";
  shown.GetTransform().SetPosition({0, 0, 0});
  RunUntil({host.get(), guest.get()}, [] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(shown.GetTransform().Position(), (engine::Vec3{4, -2, 0}))
      << "the state of a view this peer does not own comes from its owner";
  EXPECT_EQ(row.GetTransform().Position(), (engine::Vec3{4, -2, 0})) << "the owner's own view is left alone";
}

TEST_F(EnetBackendTest, AnotherGameVersionIsRefusedWithTheRelaysReason) {
  auto peer = Peer("old");
  peer->net.SetGameVersion("0");
  ASSERT_TRUE(peer->net.ConnectUsingSettings());
  ASSERT_TRUE(RunUntil({peer.get()}, [&] { return !peer->net.IsConnected(); }));
  EXPECT_TRUE(peer->Heard("OnDisconnected ServerRefused"));
  EXPECT_FALSE(peer->Heard("OnConnectedToMaster"));
}

TEST_F(EnetBackendTest, AStoppedServerEndsBothLinks) {
  auto host = InLobby("host");
  auto guest = InLobby("guest");
  PairUp(*host, *guest);
  Server().Stop(SIGKILL, std::chrono::seconds(2));
  ASSERT_TRUE(RunUntil({host.get(), guest.get()},
                       [&] { return !host->net.IsConnected() && !guest->net.IsConnected(); }))
      << "a silent relay never ended the links";
  EXPECT_TRUE(host->Heard("OnDisconnected ConnectionLost"));
  EXPECT_TRUE(guest->Heard("OnDisconnected ConnectionLost"));
}

// The race goes on alone on each device: a game whose server is gone still steers its own ball.
TEST_F(EnetBackendTest, AfterALostServerTheOwnBallStaysOwnAndItsCallsRunHere) {
  auto host = InLobby("host");
  auto guest = InLobby("guest");
  RegisterBall(*host);
  RegisterBall(*guest);
  PairUp(*host, *guest);
  engine::GameObject* ball = guest->net.Instantiate("Ball", {1, 2, 0});
  ASSERT_NE(ball, nullptr);
  platform::NetworkView& view = *ball->GetComponent<platform::NetworkView>();
  Server().Stop(SIGKILL, std::chrono::seconds(2));
  ASSERT_TRUE(RunUntil({host.get(), guest.get()}, [&] { return !guest->net.IsConnected(); }));

  EXPECT_TRUE(view.IsMine());
  view.Rpc("Ping", RpcTarget::AllViaServer, {wire::NetValue(4)});
  view.Rpc("Ping", RpcTarget::All, {wire::NetValue(5)});
  EXPECT_EQ(ball->GetComponent<Pinged>()->pings, (std::vector<int32_t>{4, 5})) << "run here, with no server to pass";
}

TEST_F(EnetBackendTest, AServerThatStopsEndsTheLinksAsLostNotRefused) {
  auto host = InLobby("host");
  Server().Stop(SIGTERM, std::chrono::seconds(5));
  ASSERT_TRUE(RunUntil({host.get()}, [&] { return !host->net.IsConnected(); }));
  EXPECT_TRUE(host->Heard("OnDisconnected ConnectionLost"));
}

TEST_F(EnetBackendTest, AnUnreachableServerEndsInAFailedConnect) {
  const test_support::SilentUdpPort silent;
  link.port = silent.Port();
  auto peer = Peer("lonely");
  ASSERT_TRUE(peer->net.ConnectUsingSettings());
  ASSERT_TRUE(RunUntil({peer.get()}, [&] { return !peer->net.IsConnected(); }))
      << "the connect never gave up";
  EXPECT_TRUE(peer->Heard("OnDisconnected ConnectFailed"));
  EXPECT_TRUE(peer->net.ConnectUsingSettings()) << "after a failed connect the client can try again";
}

TEST_F(EnetBackendTest, ADroppedPlayerComesBackIntoItsSlot) {
  auto host = InLobby("host");
  auto guest = InLobby("guest");
  PairUp(*host, *guest);
  const int32_t guestActor = guest->net.LocalPlayer().actorNumber;

  guest->relayLink->AbandonLink();
  ASSERT_TRUE(RunUntil({host.get(), guest.get()}, [&] { return guest->Heard("OnDisconnected ConnectionLost"); }));
  RunUntil({host.get(), guest.get()}, [] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(host->net.PlayersInRoom().size(), 2u) << "a drop keeps the player in the room";
  EXPECT_FALSE(host->Heard("OnPlayerLeftRoom " + std::to_string(guestActor)));

  guest->journal.clear();
  ASSERT_TRUE(guest->net.ConnectUsingSettings());
  ASSERT_TRUE(RunUntil({host.get(), guest.get()}, [&] { return guest->net.IsConnectedAndReady(); }));
  ASSERT_TRUE(guest->net.JoinRoom(kRoom));
  ASSERT_TRUE(RunUntil({host.get(), guest.get()}, [&] { return guest->net.InRoom(); }))
      << "the kept slot was not taken back";
  EXPECT_EQ(guest->net.LocalPlayer().actorNumber, guestActor) << "back in its own slot";
  EXPECT_EQ(host->net.PlayersInRoom().size(), 2u);
  EXPECT_TRUE(host->net.IsMasterClient()) << "a drop hands nothing over";
}

TEST_F(EnetBackendTest, AHostThatCannotBeResolvedEndsInAFailedConnect) {
  link.host = "no-such-relay.invalid";
  auto peer = Peer("lost");
  ASSERT_TRUE(peer->net.ConnectUsingSettings()) << "the outcome comes as a callback, like any connect's";
  ASSERT_TRUE(RunUntil({peer.get()}, [&] { return !peer->net.IsConnected(); }));
  EXPECT_TRUE(peer->Heard("OnDisconnected ConnectFailed"));
}

TEST_F(EnetBackendTest, ADisconnectInARoomLeavesItForGood) {
  auto host = InLobby("host");
  auto guest = InLobby("guest");
  PairUp(*host, *guest);
  const int32_t guestActor = guest->net.LocalPlayer().actorNumber;
  guest->net.Disconnect();
  ASSERT_TRUE(RunUntil({host.get(), guest.get()},
                       [&] { return host->net.PlayersInRoom().size() == 1 && !guest->net.IsConnected(); }))
      << "the slot was kept as for a dropped link";
  EXPECT_TRUE(host->Heard("OnPlayerLeftRoom " + std::to_string(guestActor)));
  EXPECT_TRUE(guest->Heard("OnDisconnected ClientLogic"));
}

}  // namespace

namespace {

size_t ObjectsNamed(const engine::Scene& scene, const std::string& name) {
  return static_cast<size_t>(std::count_if(scene.Objects().begin(), scene.Objects().end(),
                                           [&](const auto& object) { return object->Name() == name; }));
}

// A service told to come back after a drop reconnects by itself and takes its kept slot back: the
// same actor, its own ball still its own and not built twice, the master the master still, and the
// link carrying calls again. The other peer hears it go away and come back, not leave and enter.
struct DropCase {
  std::string name;
  bool hostDrops = false;  // the master client, or the other player
};

std::ostream& operator<<(std::ostream& out, const DropCase& c) { return out << c.name; }

class EnetBackendDropTest : public EnetBackendTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(EnetBackendDropTest, ADroppedPlayerReconnectsByItselfIntoItsSlot) {
  auto host = InLobby("host");
  auto guest = InLobby("guest");
  RelayPeer& dropping = GetParam().hostDrops ? *host : *guest;
  RelayPeer& staying = GetParam().hostDrops ? *guest : *host;
  dropping.net.Settings().rejoinWindow = std::chrono::seconds(30);
  RegisterBall(*host);
  RegisterBall(*guest);
  PairUp(*host, *guest);
  const int32_t actor = dropping.net.LocalPlayer().actorNumber;
  engine::GameObject* ball = dropping.net.Instantiate("Ball", {1, 2, 0});
  ASSERT_NE(ball, nullptr);
  const int32_t ballId = ball->GetComponent<platform::NetworkView>()->ViewId();
  ASSERT_TRUE(RunUntil({host.get(), guest.get()}, [&] { return staying.net.FindView(ballId) != nullptr; }));

  dropping.journal.clear();
  staying.journal.clear();
  dropping.relayLink->AbandonLink();
  EXPECT_TRUE(dropping.net.IsRejoining());
  ASSERT_TRUE(RunUntil({host.get(), guest.get()}, [&] { return dropping.net.InRoom(); }, std::chrono::seconds(10)))
      << "never back in the room";
  EXPECT_FALSE(dropping.net.IsRejoining());
  EXPECT_EQ(dropping.net.LocalPlayer().actorNumber, actor);
  EXPECT_EQ(dropping.journal, (std::vector<std::string>{"OnDisconnected ConnectionLost", "OnConnectedToMaster",
                                                        "OnJoinedRoom"}))
      << "the way back goes to the room, not the lobby";
  const std::string number = std::to_string(actor);
  ASSERT_TRUE(RunUntil({host.get(), guest.get()}, [&] { return staying.Heard("OnPlayerBack " + number); }));
  EXPECT_TRUE(staying.Heard("OnPlayerAway " + number));
  EXPECT_FALSE(staying.Heard("OnPlayerLeftRoom " + number));
  EXPECT_FALSE(staying.Heard("OnPlayerEnteredRoom " + number)) << "the same player, not a new one";
  EXPECT_TRUE(host->net.IsMasterClient()) << "a drop hands nothing over";
  EXPECT_FALSE(guest->net.IsMasterClient());
  EXPECT_EQ(ObjectsNamed(dropping.scene, "Ball"), 1u) << "the room's account of the ball built nothing twice";

  platform::NetworkView& view = *ball->GetComponent<platform::NetworkView>();
  EXPECT_TRUE(view.IsMine());
  view.Rpc("Ping", RpcTarget::AllViaServer, {wire::NetValue(7)});
  Pinged& copy = *staying.net.FindView(ballId)->Object().GetComponent<Pinged>();
  EXPECT_TRUE(RunUntil({host.get(), guest.get()}, [&] { return copy.pings == std::vector<int32_t>{7}; }))
      << "calls of the ball reach the other peer again";
}

INSTANTIATE_TEST_SUITE_P(Who, EnetBackendDropTest,
                         ::testing::Values(DropCase{"TheOtherPlayer", false}, DropCase{"TheMasterClient", true}),
                         test_support::CaseName());

// How a way back fails: the room gone with the server that came back, or no server within the window.
struct LostWayCase {
  std::string name;
  bool serverComesBack = false;
  std::string reasonStart;
};

std::ostream& operator<<(std::ostream& out, const LostWayCase& c) { return out << c.name; }

class EnetBackendLostWayTest : public EnetBackendTest, public ::testing::WithParamInterface<LostWayCase> {};

TEST_P(EnetBackendLostWayTest, AWayBackThatFailsEndsTheRoomWithItsReason) {
  auto host = InLobby("host");
  auto guest = InLobby("guest");
  guest->net.Settings().rejoinWindow = std::chrono::seconds(4);
  RegisterBall(*guest);
  PairUp(*host, *guest);
  engine::GameObject* ball = guest->net.Instantiate("Ball", {1, 2, 0});
  ASSERT_NE(ball, nullptr);
  const test_support::ServerPorts ports{Server().Port(), Server().RelayPort()};
  host.reset();
  Server().Stop(SIGKILL, std::chrono::seconds(2));
  ASSERT_TRUE(RunUntil({guest.get()}, [&] { return guest->net.IsRejoining(); })) << "the drop unseen";
  std::unique_ptr<ServerProcess> again;
  if (GetParam().serverComesBack) {
    again = std::make_unique<ServerProcess>(std::vector<std::string>{"--relay-workers", "1"}, std::filesystem::path{},
                                            ports);
  }
  guest->journal.clear();
  ASSERT_TRUE(RunUntil({guest.get()}, [&] { return !guest->net.IsRejoining(); }, std::chrono::seconds(8)))
      << "the way back never ended";
  ASSERT_TRUE(RunUntil({guest.get()}, [&] { return !guest->net.IsConnected(); }));
  const auto failed = std::find_if(guest->journal.begin(), guest->journal.end(),
                                   [](const std::string& entry) { return entry.starts_with("OnRejoinFailed "); });
  ASSERT_NE(failed, guest->journal.end());
  EXPECT_TRUE(failed->starts_with("OnRejoinFailed " + GetParam().reasonStart)) << *failed;
  EXPECT_FALSE(guest->net.InRoom());
  // The race is played out alone, as after a lost server.
  platform::NetworkView& view = *ball->GetComponent<platform::NetworkView>();
  EXPECT_TRUE(view.IsMine());
  view.Rpc("Ping", RpcTarget::AllViaServer, {wire::NetValue(3)});
  EXPECT_EQ(ball->GetComponent<Pinged>()->pings, std::vector<int32_t>{3});
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EnetBackendLostWayTest,
    ::testing::Values(LostWayCase{"RoomGoneWithTheServer", true, "the room did not take this player back"},
                      LostWayCase{"NoServerWithinTheWindow", false, "the server could not be reached again within 4 s"}),
    test_support::CaseName());

TEST_F(EnetBackendTest, AGameThatQuitsInARoomLeavesItForGood) {
  auto host = InLobby("host");
  auto guest = InLobby("guest");
  PairUp(*host, *guest);
  const std::string guestActor = std::to_string(guest->net.LocalPlayer().actorNumber);
  guest.reset();  // the game quits with its back end
  ASSERT_TRUE(RunUntil({host.get()}, [&] { return host->Heard("OnPlayerLeftRoom " + guestActor); }))
      << "the other player is kept waiting for the time-to-live";
  EXPECT_FALSE(host->Heard("OnPlayerAway " + guestActor));
}

TEST_F(EnetBackendTest, ALeaveForGoodNeverComesBack) {
  auto host = InLobby("host");
  auto guest = InLobby("guest");
  guest->net.Settings().rejoinWindow = std::chrono::seconds(30);
  PairUp(*host, *guest);
  guest->net.Disconnect();
  ASSERT_TRUE(RunUntil({host.get(), guest.get()}, [&] { return !guest->net.IsConnected(); }));
  EXPECT_FALSE(guest->net.IsRejoining());
  RunUntil({host.get(), guest.get()}, [] { return false; }, std::chrono::milliseconds(1000));
  EXPECT_FALSE(guest->net.IsConnected()) << "no reconnect after a disconnect of the game's own";
  EXPECT_EQ(host->net.PlayersInRoom().size(), 1u);
}

// The relay's name is looked up off the main thread: frames go on while the look-up hangs, and the
// connect time-out ends the connect all the same.
TEST_F(EnetBackendTest, AHangingNameLookUpHoldsUpNoFrameAndEndsInAFailedConnect) {
  auto release = std::make_shared<std::promise<void>>();
  std::shared_future<void> released = release->get_future().share();
  link.host = "no-such-host.invalid";
  RelayPeer peer(link, "patient", [released](const std::string&) -> std::optional<uint32_t> {
    released.wait();
    return std::nullopt;
  });
  ASSERT_TRUE(peer.net.ConnectUsingSettings());
  int frames = 0;
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(RunUntil({&peer}, [&] {
    ++frames;
    return !peer.net.IsConnected();
  }));
  const auto took = std::chrono::steady_clock::now() - started;
  release->set_value();
  EXPECT_TRUE(peer.Heard("OnDisconnected ConnectFailed"));
  EXPECT_GE(took, link.connectTimeout) << "ended by the time-out, the look-up still hanging";
  EXPECT_GT(frames, 100) << "the frames ran on meanwhile";
}

}  // namespace
