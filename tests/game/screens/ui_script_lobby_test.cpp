/*
 * Drives the screen controller's multiplayer lobby through its click handlers and compares panels,
 * texts, buttons and toasts with what the player should see. A test calls a click method on ui,
 * then plays the server's answer by pushing a message to the scripted back end and running a
 * frame. The calls that the network code makes in return are recorded by the back end, so a test
 * can check both ends of an exchange. Each test starts with Build, and OpenConnected or InARace
 * then brings it to a connected lobby or a full room.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_button.h"
#include "game/online/login_acc.h"
#include "game/screens/room_btn.h"
#include "game/screens/screen_fixture.h"
#include "platform/android/android_bridge.h"
#include "platform/android/toast_provider_object.h"
#include "platform/net/net_player.h"
#include "platform/net/room_entry.h"
#include "platform/net/scripted_backend.h"

namespace game::testing {
namespace {

using platform::BackendListener;
using platform::RoomFailure;
using platform::RoomInfo;

// Waits are given in frames, 60 to the second, so the five half-second steps of the caption test
// are exactly 150 frames.
constexpr int kHalfSecond = 30;  // frames
constexpr int kSecond = 60;

// The two names play different parts: joining goes by name, while a list entry shows nickName,
// carried in the RoomNickName property. Passing open as false makes the room one that the list has
// to drop.
RoomInfo Room(const std::string& name, const std::string& nickName, bool open = true) {
  RoomInfo room;
  room.name = name;
  room.playerCount = 1;
  room.maxPlayers = 2;
  room.isOpen = open;
  room.isVisible = true;
  room.customProperties = {{"RoomNickName", wire::NetValue(nickName)}, {"HostName", wire::NetValue("Player")}};
  return room;
}

// The screen controller's lobby over the multiplayer service's online path on a scripted back end
// (what a server would answer arrives on the next frame), with a desktop bridge that records the
// toasts. The shared statistics account points nowhere: its outcomes are not these tests' business.
class UIScriptLobbyTest : public ScreenFixture {
 protected:
  UIScriptLobbyTest() {
    AccountSettings nowhere;
    nowhere.serverUrl = "http://127.0.0.1:1/";
    NetworkScript::ConfigureAccounts(nowhere);
    auto scripted = std::make_unique<ScriptedBackend>();
    // The plain pointer is taken before the unique_ptr moves into network. From then on network
    // holds the back end, and the pointer only serves to push messages and read the recorded
    // calls.
    backend = scripted.get();
    network.SetOnlineBackend(std::move(scripted));
  }
  // The account settings belong to the class and not to this fixture's network, so the unreachable
  // address would carry over into later tests if the defaults were not put back.
  ~UIScriptLobbyTest() override { NetworkScript::ConfigureAccounts(AccountSettings{}); }

  // The online button, then the server's welcome and the lobby.
  void OpenConnected() {
    ui->Click_MultiplayerButton();
    Arrive([](BackendListener& server) { server.OnBackendConnected(); });
    Arrive([](BackendListener& server) { server.OnBackendJoinedLobby(); });
    // A fatal failure here returns from this helper only. The test that called it runs on, so its
    // own later checks may fail as well.
    ASSERT_EQ(Text("OnlineStatus").Text(), "Yes");
  }
  // What the server sends, delivered in the next frame.
  void Arrive(std::function<void(BackendListener&)> message) {
    backend->Push(std::move(message));
    RunFrames(1);
  }
  void ListRooms(std::vector<RoomInfo> rooms) {
    Arrive([rooms](BackendListener& server) { server.OnBackendRoomList(rooms); });
  }
  // The room list's live entries, in order.
  std::vector<engine::GameObject*> Entries() {
    std::vector<engine::GameObject*> entries;
    for (engine::Transform* child : Icon("Content_Roomlist").GetTransform().Children()) {
      // An entry marked for destruction can still hang under the list, so it is skipped. Without
      // this, entries replaced by a rebuild could be counted next to the new ones.
      if (!child->Object().IsDestroyMarked()) entries.push_back(&child->Object());
    }
    return entries;
  }
  std::vector<std::string> Captions() {
    std::vector<std::string> captions;
    for (engine::GameObject* entry : Entries()) captions.push_back(entry->GetComponent<RoomBtn>()->Text());
    return captions;
  }
  // True only when both buttons are usable. A mixed pair also returns false, which would satisfy
  // an EXPECT_FALSE in the caller, so the comparison inside reports that case by itself.
  bool ButtonsUsable() {
    const bool create = Node("CreateBtn").GetComponent<engine::UiButton>()->Interactable();
    const bool join = Node("JoinBtn").GetComponent<engine::UiButton>()->Interactable();
    EXPECT_EQ(create, join) << "create and join are usable together or not at all";
    return create && join;
  }
  engine::GameObject& Node(const std::string& name) { return Icon(name); }
  std::string Waiting() { return Text("WaitingRoom_Multiplayer").Text(); }
  std::vector<std::string> ShownToasts() {
    // Toasts are shown on the bridge's UI thread. Waiting for it to go idle first keeps a toast
    // that is still queued from being missed, which matters most where a test expects none.
    bridge.GetUiThread().WaitIdle();
    return bridge.ToastProvider().ShownMessages();
  }
  void ExpectChoiceShown() {
    EXPECT_TRUE(IsShown(Panel("MultiplayerPanel")));
    EXPECT_TRUE(IsShown(Panel("ModeMultiplayerPanel")));
    EXPECT_TRUE(IsHidden(Panel("RoomlistPanel")));
    EXPECT_TRUE(IsHidden(Panel("WaitingRoomPanel")));
  }

  // Connected, then in a full online room as its guest, actor 2.
  void InARace() {
    OpenConnected();
    platform::RoomEntry entry;
    entry.room = Room(kRaceRoom, "Player's Room");
    // Room() describes a room with one player in it, so the count is raised to agree with the two
    // players listed below. With maxPlayers at 2 the room is now full.
    entry.room.playerCount = 2;
    entry.players = {platform::NetPlayer{1, "Player", "host"}, platform::NetPlayer{2, "Player", "guest"}};
    entry.localActor = 2;
    entry.masterActor = 1;
    // Kept so that a test can send the same entry a second time when the room takes the player
    // back.
    raceEntry = entry;
    Arrive([entry](BackendListener& server) { server.OnBackendRoomEntered(entry); });
  }
  // Text left in a hidden panel does not count as a caption, so a hidden panel reads as an empty
  // string whatever LinkText still holds.
  std::string LinkCaption() { return IsShown(Panel("LinkPanel")) ? Text("LinkText").Text() : ""; }

  static constexpr const char* kRaceRoom = "Player's RoomPlayer-race";
  platform::RoomEntry raceEntry;
  ScriptedBackend* backend = nullptr;
  // Built on the runtime of the base fixture, which exists before this member and is destroyed
  // after it.
  platform::AndroidBridge bridge{runtime, platform::AndroidBridgeOptions{}};
};

TEST_F(UIScriptLobbyTest, SceneStartLeavesTheLobbyClosedAndOffline) {
  Build();
  EXPECT_TRUE(IsHidden(Panel("MultiplayerPanel")));
  EXPECT_TRUE(IsShown(Panel("ModeMultiplayerPanel")));
  EXPECT_TRUE(IsHidden(Panel("RoomlistPanel")));
  EXPECT_TRUE(IsHidden(Panel("WaitingRoomPanel")));
  EXPECT_EQ(Text("OnlineStatus").Text(), "No");
  EXPECT_EQ(Text("RoomAvailableStatus").Text(), "0");
  EXPECT_FALSE(ButtonsUsable());
  EXPECT_TRUE(Entries().empty());
}

TEST_F(UIScriptLobbyTest, TheOnlineButtonOpensTheChoiceAndConnectsOnline) {
  Build();
  ui->Click_MultiplayerButton();
  ExpectChoiceShown();
  // No frame has run since the click, so the attempt to connect is made within the click itself.
  // The status text, in contrast, has to wait for the server's answer.
  ASSERT_EQ(backend->connects.size(), 1u) << "online, not the offline room of single player";
  EXPECT_FALSE(network.OfflineMode());
  EXPECT_EQ(Text("OnlineStatus").Text(), "No") << "not before the server answers";
  EXPECT_FALSE(ButtonsUsable());

  Arrive([](BackendListener& server) { server.OnBackendConnected(); });
  EXPECT_EQ(Text("OnlineStatus").Text(), "Yes");
  EXPECT_TRUE(ButtonsUsable());
  EXPECT_TRUE(log.Contains("Connected"));

  Arrive([](BackendListener& server) { server.OnBackendDisconnected(platform::DisconnectCause::ServerTimeout); });
  EXPECT_EQ(Text("OnlineStatus").Text(), "No");
  EXPECT_FALSE(ButtonsUsable());
}

// Without a way to the server the connection never comes: the lobby must not claim one.
class UIScriptLobbyNoServerTest : public ScreenFixture {};

// The plain ScreenFixture is used here because UIScriptLobbyTest would install the scripted back
// end, and a connection could then be announced. The 180 frames leave several one-second refreshes
// in which a false claim could appear.
TEST_F(UIScriptLobbyNoServerTest, AConnectionThatCannotBeMadeShowsNoAndKeepsTheButtonsUnusable) {
  Build();
  ui->Click_MultiplayerButton();
  RunFrames(kSecond * 3);
  EXPECT_TRUE(IsShown(Panel("MultiplayerPanel")));
  EXPECT_EQ(Text("OnlineStatus").Text(), "No");
  EXPECT_EQ(Text("PlayerAvailableStatus").Text(), "0");
  EXPECT_FALSE(Icon("CreateBtn").GetComponent<engine::UiButton>()->Interactable());
  EXPECT_FALSE(Icon("JoinBtn").GetComponent<engine::UiButton>()->Interactable());
}

TEST_F(UIScriptLobbyTest, TheCountsShowTheSharedRecordOnlyWhileConnectedAndKeepTheirLastValues) {
  Build();
  // The counts are planted before the connection, so a screen that read the record too early would
  // show 4 and 9 in place of the zeros checked below.
  networkManager->Data().roomCount = 4;
  networkManager->Data().playerCount = 9;
  ui->Click_MultiplayerButton();
  EXPECT_EQ(Text("PlayerAvailableStatus").Text(), "0") << "not connected yet";
  EXPECT_EQ(Text("RoomAvailableStatus").Text(), "0");
  Arrive([](BackendListener& server) { server.OnBackendConnected(); });
  // A whole second lets the availability task take a step, so the zero that follows comes from the
  // missing lobby and not from a refresh that was not yet due.
  RunFrames(kSecond);
  EXPECT_EQ(Text("RoomAvailableStatus").Text(), "0") << "connected, but not ready before the lobby";

  Arrive([](BackendListener& server) { server.OnBackendJoinedLobby(); });
  RunFrames(kSecond);
  // The connection itself counted this player.
  EXPECT_EQ(Text("PlayerAvailableStatus").Text(), "10");
  EXPECT_EQ(Text("RoomAvailableStatus").Text(), "4");

  networkManager->Data().roomCount = 6;
  RunFrames(kSecond);
  EXPECT_EQ(Text("RoomAvailableStatus").Text(), "6") << "read anew every second";

  Arrive([](BackendListener& server) { server.OnBackendDisconnected(platform::DisconnectCause::ServerTimeout); });
  // Changed only after the connection is gone. If the task still copied the record, the two
  // seconds that follow would turn the 6 into a 1.
  networkManager->Data().roomCount = 1;
  RunFrames(kSecond * 2);
  EXPECT_EQ(Text("RoomAvailableStatus").Text(), "6") << "the last values stay when the connection is lost";
}

TEST_F(UIScriptLobbyTest, PressingTheOnlineButtonAgainLeavesOneAvailabilityTask) {
  Build();
  OpenConnected();
  networkManager->Data().roomCount = 3;
  RunFrames(kSecond + kHalfSecond);  // half way to the first task's next step
  ASSERT_EQ(Text("RoomAvailableStatus").Text(), "3");

  ui->Click_MultiplayerButton();
  // The new task's first step writes "0" and then, still connected, the record at once.
  EXPECT_EQ(Text("RoomAvailableStatus").Text(), "3");
  networkManager->Data().roomCount = 5;
  // Tells the two beats apart. The first task would be due about 30 frames after the second press,
  // so 35 frames would already show 5 if it were still alive. The new task is due 60 frames after
  // that press, which the next 30 frames pass, at 65 in all.
  RunFrames(kHalfSecond + 5);
  EXPECT_EQ(Text("RoomAvailableStatus").Text(), "3") << "no older task left running on the old beat";
  RunFrames(kHalfSecond);
  EXPECT_EQ(Text("RoomAvailableStatus").Text(), "5");
}

// The event is invoked directly, so no connection is needed. The second entry holds 99 twice to
// expose a reader that takes the last entry or adds them up, and the empty list checks that the
// first entry is not read when there is none.
TEST_F(UIScriptLobbyTest, LobbyStatisticsWriteTheCountsOfTheirFirstEntryOnly) {
  Build();
  networkManager->lobbyStatisticsUpdate.Invoke({{"", 12, 5}, {"other", 99, 99}});
  EXPECT_EQ(Text("PlayerAvailableStatus").Text(), "12");
  EXPECT_EQ(Text("RoomAvailableStatus").Text(), "5");
  networkManager->lobbyStatisticsUpdate.Invoke({});
  EXPECT_EQ(Text("PlayerAvailableStatus").Text(), "12") << "no entry, no change";
}

// The updates are sent one after the other, one per frame, and the captions are what must remain
// after the last of them, in list order. The name becomes part of the test's name, so it has to be
// unique and made of letters, digits or underscores.
struct RoomListCase {
  const char* name;
  std::vector<std::vector<RoomInfo>> updates;
  std::vector<std::string> captions;
};

// The parameter comes from WithParamInterface because the fixture already has a gtest Test base,
// and TestWithParam would add a second one. The leading colons are needed since a plain testing
// would name game::testing here.
class UIScriptRoomListTest : public UIScriptLobbyTest, public ::testing::WithParamInterface<RoomListCase> {};

TEST_P(UIScriptRoomListTest, EveryUpdateRebuildsTheListFromTheCache) {
  Build();
  OpenConnected();  // the list stays hidden: it is rebuilt all the same
  for (const auto& update : GetParam().updates) ListRooms(update);
  EXPECT_EQ(Captions(), GetParam().captions);
  EXPECT_TRUE(IsHidden(Panel("RoomlistPanel")));
}

// An update carries changes and not the whole list. In AClosedRoomLeaves the second update names
// only room a, now closed: a disappears, while b stays although the update does not mention it.
// ANewRoomComesLast shows that the order is that of arrival and not of the names, with b before a.
INSTANTIATE_TEST_SUITE_P(
    Updates, UIScriptRoomListTest,
    ::testing::Values(
        RoomListCase{"NoRooms", {{}}, {}},
        RoomListCase{"ThreeRoomsInCacheOrder",
                     {{Room("a", "Ann's Room"), Room("b", "Bob's Room"), Room("c", "Cid's Room")}},
                     {"Ann's Room", "Bob's Room", "Cid's Room"}},
        RoomListCase{"AnEmptyUpdateKeepsTheList", {{Room("a", "Ann's Room")}, {}}, {"Ann's Room"}},
        RoomListCase{"AClosedRoomLeaves",
                     {{Room("a", "Ann's Room"), Room("b", "Bob's Room")}, {Room("a", "Ann's Room", false)}},
                     {"Bob's Room"}},
        RoomListCase{
            "ANewRoomComesLast", {{Room("b", "Bob's Room")}, {Room("a", "Ann's Room")}}, {"Bob's Room", "Ann's Room"}}),
    [](const ::testing::TestParamInfo<RoomListCase>& info) { return std::string(info.param.name); });

TEST_F(UIScriptLobbyTest, ARoomsEntryJoinsByTheRoomsNameAndWaits) {
  Build();
  OpenConnected();
  ListRooms({Room("Player's RoomPlayer1234", "Player's Room"), Room("other", "Other Room")});
  ui->ClickJoin_Multiplayer();
  EXPECT_TRUE(IsHidden(Panel("ModeMultiplayerPanel")));
  EXPECT_TRUE(IsShown(Panel("RoomlistPanel")));

  // Presses the button inside the first entry, so the path from the entry to the join is covered
  // as well. The second room is there to show that the entry passes on its own name.
  Entries().at(0)->GetComponentInChildren<engine::UiButton>(true)->OnClick().Invoke();
  EXPECT_EQ(backend->joinedRooms, (std::vector<std::string>{"Player's RoomPlayer1234"}))
      << "the name, which the entry does not show";
  EXPECT_TRUE(IsHidden(Panel("RoomlistPanel")));
  EXPECT_TRUE(IsShown(Panel("WaitingRoomPanel")));
  EXPECT_EQ(Waiting(), "Waiting");
}

TEST_F(UIScriptLobbyTest, CreatingQueuesATwoPlayerRoomAndWaits) {
  Build();
  OpenConnected();
  ui->ClickCreate_Multiplayer();
  // Fatal, because the next line indexes the first element.
  ASSERT_EQ(backend->createdRooms.size(), 1u);
  EXPECT_EQ(backend->createdRooms[0].options.maxPlayers, 2);
  // Only the start of the room's ID is compared, and what follows the player's name is left open.
  EXPECT_TRUE(log.ContainsSubstring("Create Room Queued status: True, ID: Player's RoomPlayer"));
  EXPECT_TRUE(IsHidden(Panel("ModeMultiplayerPanel")));
  EXPECT_TRUE(IsShown(Panel("WaitingRoomPanel")));
}

TEST_F(UIScriptLobbyTest, TheWaitingCaptionGainsADotEveryHalfSecondAndWrapsAfterThree) {
  Build();
  OpenConnected();
  ui->ClickCreate_Multiplayer();
  // The first caption is read before any frame runs, so the wait has to begin with no dots. Each
  // step then adds 30 frames: three dots at 90, none again at 120 and one at 150.
  std::vector<std::string> shown{Waiting()};
  for (int step = 0; step < 5; ++step) {
    RunFrames(kHalfSecond);
    shown.push_back(Waiting());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"Waiting", "Waiting.", "Waiting..", "Waiting...", "Waiting", "Waiting."}));
}

TEST_F(UIScriptLobbyTest, ClosingDuringTheWaitAndOpeningAgainShowsTheChoiceWithTheAnimationStopped) {
  Build();
  OpenConnected();
  ui->ClickCreate_Multiplayer();
  // Lets the animation take a step, so the close happens in the middle of a running wait.
  RunFrames(kHalfSecond);
  ui->ClickClose_Multiplayer();
  EXPECT_TRUE(IsHidden(Panel("MultiplayerPanel")));
  EXPECT_EQ(backend->disconnects, 1);
  // The cause is ClientLogic, the answer to the disconnect that closing has just asked for. The
  // same message with ServerTimeout during a wait would bring up a toast.
  Arrive([](BackendListener& server) { server.OnBackendDisconnected(platform::DisconnectCause::ClientLogic); });
  EXPECT_TRUE(ShownToasts().empty()) << "the player left; nothing was lost";

  ui->Click_MultiplayerButton();
  ExpectChoiceShown();
  const std::string caption = Waiting();
  RunFrames(kSecond * 2);
  EXPECT_EQ(Waiting(), caption);
}

// The creating flag picks both halves of the exchange: which button starts the wait and which
// failure the server reports. The two must match, since the toast says either create or join.
struct RefusalCase {
  const char* name;
  bool creating;
  RoomFailure failure;
  std::string toast;
};

class UIScriptRoomRefusedTest : public UIScriptLobbyTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(UIScriptRoomRefusedTest, TheWaitEndsWithAToastAndTheChoiceComesBack) {
  Build();
  OpenConnected();
  const RefusalCase& refusal = GetParam();
  if (refusal.creating) {
    ui->ClickCreate_Multiplayer();
  } else {
    ListRooms({Room("r1", "Ann's Room")});
    ui->ClickJoin_Multiplayer();
    ui->ClickRoomName("r1");
  }
  // Makes sure that the wait has really begun. Otherwise the choice could be on screen afterwards
  // simply because it had never been left.
  ASSERT_TRUE(IsShown(Panel("WaitingRoomPanel")));
  Arrive([refusal](BackendListener& server) {
    if (refusal.creating) {
      server.OnBackendCreateRoomFailed(refusal.failure, "refused");
    } else {
      server.OnBackendJoinRoomFailed(refusal.failure, "refused");
    }
  });

  ExpectChoiceShown();
  // The toast is worded from the kind of failure. The server's own text, "refused", does not
  // appear in it, unlike the toast after a failed way back into a room, which quotes the server.
  EXPECT_EQ(ShownToasts(), (std::vector<std::string>{refusal.toast}));
  EXPECT_TRUE(ButtonsUsable()) << "still connected: another try is one press away";
  const std::string caption = Waiting();
  RunFrames(kSecond * 2);
  EXPECT_EQ(Waiting(), caption) << "the animation has stopped";
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, UIScriptRoomRefusedTest,
    ::testing::Values(
        RefusalCase{"CreateNameTaken", true, RoomFailure::NameTaken,
                    "Could not create the room: a room of that name exists"},
        RefusalCase{"JoinFull", false, RoomFailure::Full, "Could not join the room: the room is full"},
        RefusalCase{"JoinGone", false, RoomFailure::NotFound, "Could not join the room: the room is gone"},
        RefusalCase{"JoinClosed", false, RoomFailure::Closed, "Could not join the room: the room is closed"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// The counterpart of the next test: the same ServerTimeout gives a toast and a return to the
// choice only because the player was waiting for a room.
TEST_F(UIScriptLobbyTest, AConnectionLostDuringTheWaitEndsItWithAToast) {
  Build();
  OpenConnected();
  ui->ClickCreate_Multiplayer();
  Arrive([](BackendListener& server) { server.OnBackendDisconnected(platform::DisconnectCause::ServerTimeout); });
  ExpectChoiceShown();
  EXPECT_EQ(ShownToasts(), (std::vector<std::string>{"Lost the connection to the server"}));
  EXPECT_EQ(Text("OnlineStatus").Text(), "No");
  EXPECT_FALSE(ButtonsUsable());
}

TEST_F(UIScriptLobbyTest, ADisconnectOutsideAWaitShowsNoWithoutAToast) {
  Build();
  OpenConnected();
  ui->ClickJoin_Multiplayer();
  Arrive([](BackendListener& server) { server.OnBackendDisconnected(platform::DisconnectCause::ServerTimeout); });
  EXPECT_EQ(Text("OnlineStatus").Text(), "No");
  EXPECT_TRUE(IsShown(Panel("RoomlistPanel"))) << "the list stays where the player is";
  EXPECT_TRUE(ShownToasts().empty());
}

TEST_F(UIScriptLobbyTest, TheMatchStartLeavesTheLobbyAndStopsItsTasks) {
  Build();
  OpenConnected();
  ui->ClickCreate_Multiplayer();
  networkManager->Data().roomCount = 2;
  ui->Call_PlayerJoinedRoom_Network_RPC();
  EXPECT_TRUE(IsHidden(Panel("MultiplayerPanel")));
  EXPECT_TRUE(IsHidden(Panel("WaitingRoomPanel")));
  EXPECT_TRUE(IsHidden(Panel("MainMenu")));
  const std::string caption = Waiting();
  const std::string rooms = Text("RoomAvailableStatus").Text();
  // Set after the shown text was saved. A task that survived the match start would write 7 within
  // the two seconds, two of its steps.
  networkManager->Data().roomCount = 7;
  RunFrames(kSecond * 2);
  EXPECT_EQ(Waiting(), caption);
  EXPECT_EQ(Text("RoomAvailableStatus").Text(), rooms);
}

// The controller is disabled between the click and the server's answer, so the message reaches the
// network side but not the screen. After it is enabled again, the room list shows that it is
// listening once more.
TEST_F(UIScriptLobbyTest, ADisabledControllerNoLongerHearsTheNetworkManager) {
  Build();
  ui->Click_MultiplayerButton();
  ui->Object().SetActive(false);
  Arrive([](BackendListener& server) { server.OnBackendConnected(); });
  EXPECT_EQ(Text("OnlineStatus").Text(), "No");

  ui->Object().SetActive(true);
  Arrive([](BackendListener& server) { server.OnBackendJoinedLobby(); });
  ListRooms({Room("a", "Ann's Room")});
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Ann's Room"})) << "enabled again, it hears once more";
}

// This peer's link drops mid-race: the caption says so while the service goes straight back to the
// room, not the lobby, and goes once the room has taken the player back.
TEST_F(UIScriptLobbyTest, ADroppedLinkShowsReconnectingUntilTheRoomTakesThePlayerBack) {
  Build();
  InARace();
  EXPECT_EQ(LinkCaption(), "");
  Arrive([](BackendListener& server) { server.OnBackendDisconnected(platform::DisconnectCause::ConnectionLost); });
  EXPECT_EQ(LinkCaption(), "Reconnecting...");
  // The drop and the new attempt fall in different frames: the message sets the caption, and one
  // more frame is run before the second connect is checked. The first connect came from
  // OpenConnected.
  RunFrames(1);
  EXPECT_EQ(backend->connects.size(), 2u) << "reconnecting by itself";
  Arrive([](BackendListener& server) { server.OnBackendConnected(); });
  // InARace puts the player into the room by message and not by a join, so the one join recorded
  // here is the way back. The single lobby join checked next likewise belongs to the first
  // connection.
  EXPECT_EQ(backend->joinedRooms, (std::vector<std::string>{kRaceRoom}));
  EXPECT_EQ(backend->lobbyJoins, 1) << "the way back skips the lobby";
  EXPECT_EQ(LinkCaption(), "Reconnecting...") << "not back before the room says so";
  Arrive([entry = raceEntry](BackendListener& server) { server.OnBackendRoomEntered(entry); });
  EXPECT_EQ(LinkCaption(), "");
  EXPECT_TRUE(ShownToasts().empty());
}

TEST_F(UIScriptLobbyTest, AWayBackTheRoomRefusesEndsTheRoomWithAToastOfTheReason) {
  Build();
  InARace();
  Arrive([](BackendListener& server) { server.OnBackendDisconnected(platform::DisconnectCause::ConnectionLost); });
  RunFrames(1);
  Arrive([](BackendListener& server) { server.OnBackendConnected(); });
  // Refused after the connection itself was restored, so the room is what fails here. The server's
  // text ends up in brackets in the toast, and the caption has to go even though the player never
  // got back in.
  Arrive([](BackendListener& server) { server.OnBackendJoinRoomFailed(RoomFailure::NotFound, "no room of that name"); });
  EXPECT_EQ(LinkCaption(), "");
  EXPECT_EQ(ShownToasts(),
            (std::vector<std::string>{"Disconnected: the room did not take this player back (no room of that name)"}));
  EXPECT_EQ(backend->disconnects, 1) << "the connection made only for the way back ends";
}

TEST_F(UIScriptLobbyTest, TheOtherPlayerAwayShowsACaptionUntilItIsBack) {
  Build();
  InARace();
  // Actor 1 is the host. The local player is actor 2, so this message is about the other side, and
  // the link of this peer stays up throughout.
  Arrive([](BackendListener& server) { server.OnBackendPlayerAway(1); });
  EXPECT_EQ(LinkCaption(), "Other player away");
  Arrive([](BackendListener& server) { server.OnBackendPlayerBack(1); });
  EXPECT_EQ(LinkCaption(), "");
}

}  // namespace
}  // namespace game::testing
