// Two game clients in one process against a real plunkfield-server: connection, lobby, rooms,
// remote calls, instantiation, room properties, the master hand-over, view state and the ways a
// link ends.
#include "platform/net/enet_backend.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/net/relay_peer.h"
#include "support/server_process.h"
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

// A UDP port that takes packets and never answers.
class SilentPort {
 public:
  SilentPort() : _socket(socket(AF_INET, SOCK_DGRAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
  }
  ~SilentPort() { close(_socket); }
  uint16_t Port() const { return _port; }

 private:
  int _socket;
  uint16_t _port = 0;
};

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

TEST_F(EnetBackendTest, AnUnreachableServerEndsInAFailedConnect) {
  const SilentPort silent;
  link.port = silent.Port();
  auto peer = Peer("lonely");
  ASSERT_TRUE(peer->net.ConnectUsingSettings());
  ASSERT_TRUE(RunUntil({peer.get()}, [&] { return !peer->net.IsConnected(); }))
      << "the connect never gave up";
  EXPECT_TRUE(peer->Heard("OnDisconnected ConnectFailed"));
  EXPECT_TRUE(peer->net.ConnectUsingSettings()) << "after a failed connect the client can try again";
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
