/*
 * Drives MultiplayerService through NetFixture and checks return values, client state, log lines
 * and the order of the callbacks written to a journal. Offline tests expect a request and its
 * callbacks to be finished when the outermost call returns. Online tests queue outcomes on a
 * ScriptedBackend with Push; these reach the service when RunFrames runs a frame, so state is
 * checked before and after that frame. Setup helpers cause callbacks too, so a test that compares
 * the whole journal clears it after setup or expects those entries as well.
 */
#include "platform/net/multiplayer_service.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/log.h"
#include "platform/net/net_fixture.h"

using platform::ClientState;
using wire::NetTable;
using wire::NetValue;

namespace {

platform::RoomInfo Room(std::string name) {
  platform::RoomInfo room;
  room.name = std::move(name);
  return room;
}

// Creates a room as soon as it is connected and notes when its own calls return, to show where the
// service delivers what those calls cause.
class RoomMaker : public CallbackJournal {
 public:
  // Holds a second reference because the one in CallbackJournal is private; both refer to the same
  // vector, so the entries of the two classes interleave in the order they happen.
  RoomMaker(std::vector<std::string>& journal, platform::MultiplayerService& net)
      : CallbackJournal(journal), _journal(journal), _net(net) {}
  void OnConnectedToMaster() override {
    // Noted before the request, so the journal shows the callback's name ahead of what CreateRoom
    // returned.
    CallbackJournal::OnConnectedToMaster();
    const bool queued = _net.CreateRoom("Offline Room");
    _journal.push_back(queued ? "CreateRoom returned true" : "CreateRoom returned false");
  }

 private:
  std::vector<std::string>& _journal;
  platform::MultiplayerService& _net;
};

class MultiplayerServiceTest : public NetFixture {
 protected:
  // The journal target is registered for the whole test, so a test that needs other targets or
  // another order removes it first.
  MultiplayerServiceTest() { net.AddCallbackTarget(callbacks); }
  // Runs before the members are destroyed and while the base's `net` still exists, so the service
  // drops its reference to a target that is still alive.
  ~MultiplayerServiceTest() override { net.RemoveCallbackTarget(callbacks); }

  CallbackJournal callbacks{journal};
  engine::LogCapture log;
};

TEST_F(MultiplayerServiceTest, OfflineConnectReportsAtOnceInTheOrderOfTheRealService) {
  // RoomMaker writes to the same journal; with both targets registered the callbacks would be
  // noted twice.
  net.RemoveCallbackTarget(callbacks);
  RoomMaker maker(journal, net);
  net.AddCallbackTarget(maker);
  // Selects the offline path in ConnectUsingSettings; no back end is installed in this test.
  net.Settings().startInOfflineMode = true;

  const bool connected = net.ConnectUsingSettings();
  // Marks the end of the outer call: the four entries expected before it prove that connecting and
  // creating the room both finished inside ConnectUsingSettings, with no frame run.
  journal.push_back("ConnectUsingSettings returned");

  EXPECT_TRUE(connected);
  // The room's callbacks wait until the callback that asked for the room has returned.
  EXPECT_EQ(journal, (std::vector<std::string>{"OnConnectedToMaster", "CreateRoom returned true", "OnCreatedRoom",
                                               "OnJoinedRoom", "ConnectUsingSettings returned"}));
  // `maker` is a local and `net` outlives it, so it has to be unregistered before the test
  // returns.
  net.RemoveCallbackTarget(maker);
}

TEST_F(MultiplayerServiceTest, OfflineThisPeerIsAloneInItsRoomAndMasterClient) {
  EXPECT_FALSE(net.IsMasterClient());
  EXPECT_FALSE(net.IsConnected());

  ConnectOffline();
  EXPECT_TRUE(net.OfflineMode());
  EXPECT_TRUE(net.IsConnectedAndReady());
  // Offline, being connected is enough to be master client; no room is needed.
  EXPECT_TRUE(net.IsMasterClient());
  EXPECT_FALSE(net.InRoom());

  net.SetNickName("Player");
  platform::RoomOptions options;
  options.maxPlayers = 2;
  // The property is set at creation, so it must be readable as soon as CreateRoom returns, without
  // a later SetRoomCustomProperties.
  options.customRoomProperties = {{"HostName", NetValue("Player")}};
  ASSERT_TRUE(net.CreateRoom("Solo", options));
  ASSERT_TRUE(net.InRoom());
  // CurrentRoom gives a pointer that is null outside a room, so the InRoom assertion has to come
  // before this dereference.
  const platform::RoomInfo& room = *net.CurrentRoom();
  EXPECT_EQ(room.name, "Solo");
  EXPECT_EQ(room.playerCount, 1);
  EXPECT_EQ(room.maxPlayers, 2);
  ASSERT_NE(room.Property("HostName"), nullptr);
  EXPECT_EQ(room.Property("HostName")->AsString(), "Player");
  // A missing property is reported as null, which is why the present one is asserted non-null
  // before AsString is called on it.
  EXPECT_EQ(room.Property("RoomNickName"), nullptr);
  EXPECT_EQ(net.LocalPlayer().actorNumber, 1);
  ASSERT_EQ(net.PlayersInRoom().size(), 1u);
  EXPECT_EQ(net.PlayersInRoom()[0].nickName, "Player");
  EXPECT_TRUE(net.IsMasterClient());
  EXPECT_EQ(net.State(), ClientState::InRoom);
}

TEST_F(MultiplayerServiceTest, ConnectValuesReachTheBackEnd) {
  // The back end is installed and the identity set before connecting, because the service passes
  // these values along in the connect request.
  ScriptedBackend& backend = UseOnline();
  net.SetAuthUserId("guid-1");
  net.SetNickName("Player");
  net.SetGameVersion("1");
  ASSERT_TRUE(net.ConnectUsingSettings());
  ASSERT_EQ(backend.connects.size(), 1u);
  EXPECT_EQ(backend.connects[0].userId, "guid-1");
  EXPECT_EQ(backend.connects[0].nickName, "Player");
  EXPECT_EQ(backend.connects[0].gameVersion, "1");
  // The id given for authentication also becomes the local player's user id, here before the back
  // end has answered.
  EXPECT_EQ(net.LocalPlayer().userId, "guid-1");
}

TEST_F(MultiplayerServiceTest, RoomPropertiesAreSetAtOnceOffline) {
  ConnectOfflineInRoom();
  ASSERT_TRUE(net.SetRoomCustomProperties({{"TL", NetValue(3)}, {"HostName", NetValue("Player")}}));
  ASSERT_NE(net.CurrentRoom()->Property("TL"), nullptr);
  EXPECT_EQ(net.CurrentRoom()->Property("TL")->AsInt32(), 3);

  // The update is merged into the room's table and does not replace it: TL goes from 3 to 2, while
  // HostName, absent from this call, keeps its value.
  ASSERT_TRUE(net.SetRoomCustomProperties({{"TL", NetValue(2)}}));
  EXPECT_EQ(net.CurrentRoom()->Property("TL")->AsInt32(), 2);
  EXPECT_EQ(net.CurrentRoom()->Property("HostName")->AsString(), "Player");

  ASSERT_TRUE(net.SetRoomOpen(false));
  EXPECT_FALSE(net.CurrentRoom()->isOpen);
}

TEST_F(MultiplayerServiceTest, RoomChangesNeedARoom) {
  ConnectOffline();
  // Connected but not in a room, so both changes are refused through the return value, and the log
  // line names the state the client was in.
  EXPECT_FALSE(net.SetRoomCustomProperties({{"TL", NetValue(3)}}));
  EXPECT_FALSE(net.SetRoomOpen(false));
  EXPECT_TRUE(log.Contains("Multiplayer: SetRoomOpen refused while ConnectedToMaster"));
}

TEST_F(MultiplayerServiceTest, OfflineHasNoOtherRoomsAndNoLobby) {
  ConnectOffline();
  // Drops the OnConnectedToMaster entry that connecting left behind.
  journal.clear();
  // True means that the request was accepted, not that the room was joined; the failure arrives as
  // a callback, offline already inside this call.
  EXPECT_TRUE(net.JoinRoom("Elsewhere"));
  EXPECT_EQ(journal, (std::vector<std::string>{"OnJoinRoomFailed NotFound"}));
  EXPECT_TRUE(
      log.Contains("Multiplayer: joining a room failed (NotFound): offline there is no room 'Elsewhere' to join"));
  EXPECT_EQ(net.State(), ClientState::ConnectedToMaster);
  // Joining a lobby differs from joining a room: it is refused by the return value and leaves the
  // state as it was.
  EXPECT_FALSE(net.JoinLobby());
  EXPECT_EQ(net.State(), ClientState::ConnectedToMaster);
}

TEST_F(MultiplayerServiceTest, LeavingTheOfflineRoomKeepsTheConnection) {
  ConnectOfflineInRoom();
  journal.clear();
  ASSERT_TRUE(net.LeaveRoom());
  EXPECT_EQ(journal, (std::vector<std::string>{"OnLeftRoom"}));
  EXPECT_FALSE(net.InRoom());
  // Leaving goes back to the connected state, where an offline peer still counts as master client.
  EXPECT_TRUE(net.IsConnectedAndReady());
  EXPECT_TRUE(net.IsMasterClient());
  // With no room left, a second leave is refused.
  EXPECT_FALSE(net.LeaveRoom());
}

TEST_F(MultiplayerServiceTest, DisconnectLeavesTheRoomAndReportsOnce) {
  ConnectOfflineInRoom();
  journal.clear();
  net.Disconnect();
  // Disconnecting from inside a room gives a single callback; OnLeftRoom is not reported although
  // the room is gone.
  EXPECT_EQ(journal, (std::vector<std::string>{"OnDisconnected ClientLogic"}));
  EXPECT_FALSE(net.InRoom());
  EXPECT_EQ(net.CurrentRoom(), nullptr);
  EXPECT_FALSE(net.OfflineMode());
  EXPECT_FALSE(net.IsMasterClient());
  EXPECT_EQ(net.State(), ClientState::Disconnected);
  // The actor number belonged to the room, so it is reset along with it.
  EXPECT_EQ(net.LocalPlayer().actorNumber, platform::NetPlayer::kNoActor);

  // Already disconnected, so this call must add no second entry: the size stays 1.
  net.Disconnect();
  EXPECT_EQ(journal.size(), 1u);
}

TEST_F(MultiplayerServiceTest, OfflineModeSwitchConnectsAndDisconnects) {
  net.SetOfflineMode(true);
  EXPECT_TRUE(net.OfflineMode());
  EXPECT_EQ(journal, (std::vector<std::string>{"OnConnectedToMaster"}));
  // Setting the mode it already has neither reconnects nor reports again.
  net.SetOfflineMode(true);
  EXPECT_EQ(journal.size(), 1u);
  // Switching the mode off ends the connection with the same cause as an explicit Disconnect.
  net.SetOfflineMode(false);
  EXPECT_FALSE(net.IsConnected());
  EXPECT_EQ(journal.back(), "OnDisconnected ClientLogic");
}

TEST_F(MultiplayerServiceTest, ConnectingTwiceIsRefused) {
  ConnectOffline();
  EXPECT_FALSE(net.ConnectUsingSettings());
  EXPECT_TRUE(log.Contains("Multiplayer: connect ignored: already ConnectedToMaster"));
  // The single entry comes from ConnectOffline; the refused attempt reports nothing to the
  // targets.
  EXPECT_EQ(journal, (std::vector<std::string>{"OnConnectedToMaster"}));
}

TEST_F(MultiplayerServiceTest, OnlineWithoutABackEndFailsClearly) {
  // The fixture installs no back end until UseOnline is called, so going online has nothing to run
  // on.
  net.Settings().startInOfflineMode = false;
  EXPECT_FALSE(net.ConnectUsingSettings());
  EXPECT_TRUE(log.Contains("Multiplayer: cannot connect online: no online back end is available"));
  EXPECT_EQ(net.State(), ClientState::Disconnected);
  // Runs a frame so that a callback put off until later would show up too, not just one made
  // inside the call.
  RunFrames(1);
  EXPECT_TRUE(journal.empty());
}

TEST_F(MultiplayerServiceTest, ATargetRemovedDuringACallbackIsNotCalled) {
  struct Remover : platform::MultiplayerCallbacks {
    platform::MultiplayerService* net = nullptr;
    platform::MultiplayerCallbacks* victim = nullptr;
    void OnConnectedToMaster() override { net->RemoveCallbackTarget(*victim); }
  } remover;
  // The victim gets a journal of its own, because the fixture's target writes OnConnectedToMaster
  // to the shared one.
  std::vector<std::string> later;
  CallbackJournal victim(later);
  remover.net = &net;
  remover.victim = &victim;
  // Order matters: the remover is registered ahead of the victim, so it takes the victim out while
  // OnConnectedToMaster is being delivered and the victim's turn is still to come.
  net.AddCallbackTarget(remover);
  net.AddCallbackTarget(victim);
  ConnectOffline();
  EXPECT_TRUE(later.empty());
  // The victim was already unregistered by the callback, so just the remover is left to take out
  // before both locals die.
  net.RemoveCallbackTarget(remover);
}

TEST_F(MultiplayerServiceTest, ACallbackThatThrowsIsLoggedAndTheOthersStillRun) {
  struct Thrower : platform::MultiplayerCallbacks {
    void OnConnectedToMaster() override { throw std::runtime_error("boom"); }
  } thrower;
  // Taken out and added again after the thrower, so that its journal entry proves delivery went on
  // past the exception.
  net.RemoveCallbackTarget(callbacks);
  net.AddCallbackTarget(thrower);
  net.AddCallbackTarget(callbacks);
  ConnectOffline();
  EXPECT_TRUE(log.Contains("OnConnectedToMaster failed: boom"));
  EXPECT_EQ(journal, (std::vector<std::string>{"OnConnectedToMaster"}));
  net.RemoveCallbackTarget(thrower);
}

// --- Online paths, on a scripted back end -------------------------------------------------------

TEST_F(MultiplayerServiceTest, OnlineOutcomesArriveBetweenFrames) {
  ScriptedBackend& backend = UseOnline();
  ASSERT_TRUE(net.ConnectUsingSettings());
  // Push only queues the outcome: the checks below still find Connecting and an empty journal
  // until a frame runs.
  backend.Push([](platform::BackendListener& listener) { listener.OnBackendConnected(); });
  EXPECT_EQ(net.State(), ClientState::Connecting);
  EXPECT_TRUE(journal.empty());

  RunFrames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"OnConnectedToMaster"}));
  EXPECT_TRUE(net.IsConnectedAndReady());
  EXPECT_FALSE(net.OfflineMode());
  // Unlike offline, a connection alone does not make this peer master client.
  EXPECT_FALSE(net.IsMasterClient());

  ASSERT_TRUE(net.JoinLobby());
  EXPECT_EQ(backend.lobbyJoins, 1);
  // Both outcomes are delivered in one frame in the order written, and the journal notes the list
  // by its size, 2.
  backend.Push([](platform::BackendListener& listener) {
    listener.OnBackendJoinedLobby();
    listener.OnBackendRoomList({Room("a"), Room("b")});
  });
  RunFrames(1);
  EXPECT_TRUE(net.InLobby());
  EXPECT_EQ(journal, (std::vector<std::string>{"OnConnectedToMaster", "OnJoinedLobby", "OnRoomListUpdate 2"}));
}

TEST_F(MultiplayerServiceTest, AFailedRoomRequestReturnsToTheLobby) {
  ScriptedBackend& backend = UseOnline();
  ASSERT_TRUE(net.ConnectUsingSettings());
  // The lobby outcome is scripted without a JoinLobby call; the service accepts it and ends up
  // InLobby, the state the failed join must return to.
  backend.Push([](platform::BackendListener& listener) {
    listener.OnBackendConnected();
    listener.OnBackendJoinedLobby();
  });
  RunFrames(1);
  ASSERT_TRUE(net.JoinRoom("gone"));
  EXPECT_EQ(net.State(), ClientState::JoiningRoom);
  // One room request at a time: while JoiningRoom, another is refused by its return value.
  EXPECT_FALSE(net.CreateRoom("second request while joining"));
  backend.Push([](platform::BackendListener& listener) {
    listener.OnBackendJoinRoomFailed(platform::RoomFailure::NotFound, "no such room");
  });
  RunFrames(1);
  EXPECT_EQ(net.State(), ClientState::InLobby);
  EXPECT_EQ(journal.back(), "OnJoinRoomFailed NotFound");
}

TEST_F(MultiplayerServiceTest, OnlyTheMasterClientChangesTheRoom) {
  // This peer is actor 2 and the master client is actor 1.
  ConnectOnlineInRoom(2, 1);
  EXPECT_FALSE(net.IsMasterClient());
  EXPECT_FALSE(net.SetRoomOpen(false));
  EXPECT_TRUE(log.Contains("Multiplayer: SetRoomOpen refused: only the master client may change the room"));
  // The refusal happens inside the service, so nothing was sent to the back end.
  EXPECT_TRUE(online->openFlags.empty());

  // Actor 2 takes over as master client, after which the same kind of change is accepted.
  online->Push([](platform::BackendListener& listener) { listener.OnBackendMasterChanged(2); });
  RunFrames(1);
  EXPECT_TRUE(net.IsMasterClient());
  ASSERT_TRUE(net.SetRoomCustomProperties({{"TL", NetValue(3)}}));
  ASSERT_EQ(online->propertyChanges.size(), 1u);
  // Online the room changes when the server says so, not before.
  EXPECT_EQ(net.CurrentRoom()->Property("TL"), nullptr);
  online->Push([](platform::BackendListener& listener) {
    listener.OnBackendRoomPropertiesChanged({{"TL", NetValue(3)}});
  });
  RunFrames(1);
  EXPECT_EQ(net.CurrentRoom()->Property("TL")->AsInt32(), 3);
}

TEST_F(MultiplayerServiceTest, PlayersEnteringAndLeavingChangeTheCount) {
  ConnectOnlineInRoom(1, 1);
  journal.clear();
  online->Push([](platform::BackendListener& listener) {
    // A player is given as actor number, nickname and user id; the journal notes the actor number.
    listener.OnBackendPlayerEntered(platform::NetPlayer{2, "Player", "other"});
  });
  RunFrames(1);
  EXPECT_EQ(net.CurrentRoom()->playerCount, 2);
  EXPECT_EQ(net.PlayersInRoom().size(), 2u);
  online->Push([](platform::BackendListener& listener) {
    listener.OnBackendPlayerLeft(2);
    listener.OnBackendPlayerLeft(7);  // not in the room: nothing
  });
  // The count goes from 2 to 1, not to 0, and actor 7 leaves no journal entry.
  RunFrames(1);
  EXPECT_EQ(net.CurrentRoom()->playerCount, 1);
  EXPECT_EQ(journal, (std::vector<std::string>{"OnPlayerEnteredRoom 2", "OnPlayerLeftRoom 2"}));
}

TEST_F(MultiplayerServiceTest, TheServiceRegistersItselfWithTheRuntime) {
  EXPECT_EQ(runtime.Service<platform::MultiplayerService>(), &net);
  {
    // A second runtime keeps the fixture's own registration out of this check.
    engine::Runtime other;
    { platform::MultiplayerService scoped(other); }
    // The inner block has destroyed the service, so this shows that its destructor takes the
    // registration back.
    EXPECT_EQ(other.Service<platform::MultiplayerService>(), nullptr);
  }
}

}  // namespace
