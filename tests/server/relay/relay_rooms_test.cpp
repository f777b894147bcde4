// Honest clients against the real plunkfield-server: lobby, rooms, master hand-over, kept slots
// and the one order of calls through the server.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "relay_room_fixture.h"
#include "support/server_process.h"
#include "support/test_name.h"
#include "wire/relay/remote_call_names.h"

namespace server::testing {
namespace {

namespace r = wire::relay;
using test_support::ServerProcess;

// Tests can share the name because each one starts a server of its own.
const std::string kRoom = "Player's RoomPlayer0b7a";

bool Names(const r::RoomListing& listing, const std::string& name) { return listing.name == name; }

// Builds a matcher for Take: a list matches when some entry has this name and meets `holds`. Both
// arguments are captured by value because the matcher outlives the call. Lists that do not match
// stay kept, so a test can wait through earlier states of a room for the one it needs.
std::function<bool(const r::RoomList&)> ListEntry(const std::string& name,
                                                  std::function<bool(const r::RoomListing&)> holds) {
  return [name, holds](const r::RoomList& list) {
    return std::any_of(list.rooms.begin(), list.rooms.end(),
                       [&](const r::RoomListing& l) { return Names(l, name) && holds(l); });
  };
}

// Gives each test its own server process with a single worker. With more workers the relay can
// answer CreateRoom with a SeatOffer that points to another port, which RelayRoomFixture::Create
// does not follow.
class RelayRoomsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also skips the test body, so Clients() is not called while _clients is still
    // null.
    if (!ServerProcess::ProgramExists()) GTEST_SKIP() << ServerProcess::ProgramPath() << " is not built";
    _server = std::make_unique<ServerProcess>(std::vector<std::string>{"--relay-workers", "1"});
    _clients = std::make_unique<RelayRoomFixture>(_server->RelayPort());
  }

  RelayRoomFixture& Clients() { return *_clients; }

 private:
  // Clients are locals of the test bodies, so they are destroyed before the fixture and the server
  // it holds.
  std::unique_ptr<ServerProcess> _server;
  std::unique_ptr<RelayRoomFixture> _clients;
};

TEST_F(RelayRoomsTest, AThirdClientSeesTheRoomUntilItIsFullAndClosed) {
  // The watcher enters the lobby before the room exists, and InLobby has taken the first list. The
  // room must therefore arrive as an update.
  auto watcher = Clients().InLobby("watcher");
  auto host = Clients().Greeted("host");
  const int32_t master = RelayRoomFixture::Create(*host, kRoom);

  const auto listed = watcher->Take<r::RoomList>(ListEntry(kRoom, [](const r::RoomListing& l) {
    return l.playerCount == 1 && l.maxPlayers == 2 && l.isOpen && !l.removed;
  }));
  ASSERT_TRUE(listed) << "the new room never reached the lobby";
  // The matcher says that some entry fits, not which one. The first entry is the right one here
  // because this server has a single room.
  const r::RoomListing& entry = listed->rooms.front();
  // Seed was set to 42 on creation but is not among the lobby-listed names, so it must be missing
  // here. The guest, being inside the room, finds it further down.
  EXPECT_EQ(entry.properties, (wire::NetTable{{"HostName", "Player"}, {"RoomNickName", "Player's Room"}}))
      << "the lobby lists the lobby-listed properties only";

  auto guest = Clients().Greeted("guest");
  const auto entered = RelayRoomFixture::Enter(*guest, kRoom);
  ASSERT_TRUE(entered);
  EXPECT_FALSE(entered->created);
  EXPECT_EQ(entered->masterActor, master);
  EXPECT_EQ(entered->players.size(), 2u);
  EXPECT_EQ(entered->room.properties.at("Seed"), wire::NetValue(42)) << "players see every property";
  EXPECT_TRUE(host->Take<r::PlayerEntered>([&](const r::PlayerEntered& m) { return m.player.actor == entered->localActor; }));
  EXPECT_TRUE(watcher->Take<r::RoomList>(ListEntry(kRoom, [](const r::RoomListing& l) { return l.playerCount == 2; })));

  host->Send(r::SetRoomOpen{false});
  EXPECT_TRUE(guest->Take<r::RoomOpenChanged>([](const r::RoomOpenChanged& m) { return !m.isOpen; }));
  EXPECT_TRUE(watcher->Take<r::RoomList>(ListEntry(kRoom, [](const r::RoomListing& l) { return !l.isOpen; })))
      << "a closed room must leave the others' lists";

  // By now the room is both full, with 2 of 2 players, and closed. The test fixes which reason
  // wins: Closed, not Full.
  auto late = Clients().Greeted("late");
  late->Send(r::JoinRoom{kRoom, ""});
  const auto failed = late->Take<r::RoomFailed>();
  ASSERT_TRUE(failed);
  EXPECT_FALSE(failed->creating);
  EXPECT_EQ(failed->failure, r::RoomFailureCode::Closed);
}

TEST_F(RelayRoomsTest, AFullRoomTurnsAwayAThirdPlayer) {
  auto host = Clients().Greeted("host");
  RelayRoomFixture::Create(*host, kRoom);
  auto guest = Clients().Greeted("guest");
  // The host and this guest fill the two places. Without the guest the third client would be let
  // in, so the test stops here rather than fail later with a misleading message. The room stays
  // open, which leaves Full as the reason to expect.
  ASSERT_NE(RelayRoomFixture::Join(*guest, kRoom), 0);
  auto third = Clients().Greeted("third");
  third->Send(r::JoinRoom{kRoom, ""});
  const auto failed = third->Take<r::RoomFailed>();
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->failure, r::RoomFailureCode::Full);
}

TEST_F(RelayRoomsTest, CreatingATakenNameOrJoiningNoRoomFailsWithTheReason) {
  auto host = Clients().Greeted("host");
  RelayRoomFixture::Create(*host, kRoom);
  auto other = Clients().Greeted("other");
  other->Send(r::CreateRoom{kRoom, RaceRoomSettings()});
  const auto taken = other->Take<r::RoomFailed>();
  ASSERT_TRUE(taken);
  // RoomFailed answers both creating and joining; this flag tells which of the two was refused.
  EXPECT_TRUE(taken->creating);
  EXPECT_EQ(taken->failure, r::RoomFailureCode::NameTaken);
  // The same client goes on after its refusal, which also shows that a failed create leaves the
  // connection usable.
  other->Send(r::JoinRoom{"no such room", ""});
  const auto missing = other->Take<r::RoomFailed>();
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->failure, r::RoomFailureCode::NotFound);
}

TEST_F(RelayRoomsTest, TheMasterLeavingHandsTheRoleToTheOtherPlayer) {
  auto host = Clients().Greeted("host");
  const int32_t first = RelayRoomFixture::Create(*host, kRoom);
  auto guest = Clients().Greeted("guest");
  const int32_t second = RelayRoomFixture::Join(*guest, kRoom);

  // The answers are taken by kind and not by arrival, so the test requires both PlayerLeft and
  // MasterChanged but does not fix their order.
  host->Send(r::LeaveRoom{true});
  EXPECT_TRUE(host->Take<r::LeftRoom>());
  EXPECT_TRUE(guest->Take<r::PlayerLeft>([&](const r::PlayerLeft& m) { return m.actor == first && m.forGood; }));
  const auto master = guest->Take<r::MasterChanged>();
  ASSERT_TRUE(master);
  EXPECT_EQ(master->masterActor, second);

  // The new master may now do what only the master may.
  guest->Send(r::SetRoomProperties{wire::NetTable{{"TL", 3}}});
  // The change comes back to the client that asked for it, so the guest can check its own request
  // without a second player.
  const auto changed = guest->Take<r::RoomPropertiesChanged>();
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->changed.at("TL"), wire::NetValue(3));
}

// Follows one slot through a drop, a refused claim and a return. The default time-to-live of 30 s
// leaves time for all three steps; with a short one the slot could be freed halfway and the
// stranger let in.
TEST_F(RelayRoomsTest, ADroppedPlayerComesBackIntoItsSlotWithItsBall) {
  auto host = Clients().Greeted("host");
  const int32_t master = RelayRoomFixture::Create(*host, kRoom);
  auto guest = Clients().Greeted("guest");
  const auto first = RelayRoomFixture::Enter(*guest, kRoom);
  ASSERT_TRUE(first);
  const int32_t actor = first->localActor;
  EXPECT_EQ(first->rejoinToken.size(), 32u);
  // The ball is created over the first connection, so the returning client can know it only
  // through the relay's replay.
  const int32_t ball = RelayRoomFixture::SpawnBall(*guest, actor, {host.get()});

  guest->Drop();
  EXPECT_TRUE(host->Take<r::PlayerLeft>([&](const r::PlayerLeft& m) { return m.actor == actor && !m.forGood; }))
      << "a drop keeps the slot";
  // Neither the same user id nor a made-up token takes the kept slot.
  auto stranger = Clients().Greeted("guest");
  // The host and the kept slot make 2 of 2, so a join that does not match the slot is treated as a
  // third player and gets Full. Using the guest's own user id shows that the id alone does not win
  // the slot back.
  stranger->Send(r::JoinRoom{kRoom, "00000000000000000000000000000000"});
  const auto full = stranger->Take<r::RoomFailed>();
  ASSERT_TRUE(full) << "the kept slot still counts";
  EXPECT_EQ(full->failure, r::RoomFailureCode::Full);

  // The game connects again under a new user id and brings its token.
  auto back = Clients().Greeted("guest-again");
  // The token from the first entry is what ties the new connection to the old slot; the user id
  // differs on purpose. Getting the same actor number back proves that the slot was resumed and
  // not replaced.
  back->Send(r::JoinRoom{kRoom, first->rejoinToken});
  const auto entered = back->Take<r::RoomEntered>();
  ASSERT_TRUE(entered);
  EXPECT_EQ(entered->localActor, actor);
  EXPECT_EQ(entered->masterActor, master) << "a drop hands nothing over";
  EXPECT_TRUE(back->Take<r::Instantiate>([&](const r::Instantiate& m) { return m.viewIds == std::vector{ball}; }))
      << "the room's live objects are replayed to the returning player";
  // To the host the return looks like an ordinary entry, but with the actor number it already
  // knows.
  EXPECT_TRUE(host->Take<r::PlayerEntered>([&](const r::PlayerEntered& m) { return m.player.actor == actor; }));
}

TEST_F(RelayRoomsTest, ASilentPeerLosesItsLinkWithinSecondsAndKeepsItsSlot) {
  auto host = Clients().Greeted("host");
  RelayRoomFixture::Create(*host, kRoom);
  auto guest = Clients().Greeted("guest");
  const auto first = RelayRoomFixture::Enter(*guest, kRoom);
  ASSERT_TRUE(first);
  const int32_t actor = first->localActor;

  // The clock starts before the client goes silent, so the measured time covers the whole wait.
  const auto silentFrom = std::chrono::steady_clock::now();
  guest->GoSilent();
  // ENet's own time-outs would keep the dead link for 5 to 30 s.
  const auto left = host->Take<r::PlayerLeft>([&](const r::PlayerLeft& m) { return m.actor == actor; },
                                              std::chrono::seconds(8));
  const auto waited = std::chrono::steady_clock::now() - silentFrom;
  ASSERT_TRUE(left) << "the relay never let go of the silent peer";
  EXPECT_FALSE(left->forGood) << "a lost link keeps the slot";
  EXPECT_LT(waited, std::chrono::seconds(5));

  auto back = Clients().Greeted("guest-again");
  // At most 8 s of the 30 s time-to-live have passed, so the slot must still be there.
  back->Send(r::JoinRoom{kRoom, first->rejoinToken});
  const auto entered = back->Take<r::RoomEntered>();
  ASSERT_TRUE(entered) << "the kept slot takes its player back within the time-to-live";
  EXPECT_EQ(entered->localActor, actor);
}

// Differs from the silent-peer test in its timing: here the join is sent without waiting for the
// host to hear of a loss, so the relay has to end the old link because of the join itself.
TEST_F(RelayRoomsTest, AWayBackBeforeTheOldLinkIsNoticedTakesTheSlotFromIt) {
  auto host = Clients().Greeted("host");
  RelayRoomFixture::Create(*host, kRoom);
  auto guest = Clients().Greeted("guest");
  const auto first = RelayRoomFixture::Enter(*guest, kRoom);
  ASSERT_TRUE(first);
  const int32_t actor = first->localActor;

  guest->GoSilent();  // the relay still holds the old link while the player comes back
  auto back = Clients().Greeted("guest-again");
  back->Send(r::JoinRoom{kRoom, first->rejoinToken});
  const auto entered = back->Take<r::RoomEntered>();
  ASSERT_TRUE(entered) << "the way back is refused while the old link lingers";
  EXPECT_EQ(entered->localActor, actor);
  // Counting the old link and the new one separately would give 3 players in a room for 2.
  EXPECT_EQ(entered->players.size(), 2u) << "the old link's place is the one taken back, not a third";
  // The host is told of a leave that keeps the slot and then of an entry with the same actor, as
  // after a plain drop. Each is taken by kind, so their order is not checked.
  EXPECT_TRUE(host->Take<r::PlayerLeft>([&](const r::PlayerLeft& m) { return m.actor == actor && !m.forGood; }));
  EXPECT_TRUE(host->Take<r::PlayerEntered>([&](const r::PlayerEntered& m) { return m.player.actor == actor; }));
}

TEST_F(RelayRoomsTest, AKeptSlotIsFreedWhenItsTimeToLiveEnds) {
  auto host = Clients().Greeted("host");
  // A time-to-live of 200 ms lets the slot expire well within the patience of one Take.
  RelayRoomFixture::Create(*host, kRoom, RaceRoomSettings(2, 200));
  auto guest = Clients().Greeted("guest");
  const int32_t actor = RelayRoomFixture::Join(*guest, kRoom);
  guest->Drop();
  EXPECT_TRUE(host->Take<r::PlayerLeft>([&](const r::PlayerLeft& m) { return m.actor == actor && !m.forGood; }));
  // The same actor is reported twice: first as gone with its slot kept, then as gone for good once
  // the time has run out. Waiting for the second report matters, because a join sent before it
  // would still find the room full.
  EXPECT_TRUE(host->Take<r::PlayerLeft>([&](const r::PlayerLeft& m) { return m.actor == actor && m.forGood; }));
  auto back = Clients().Greeted("guest");
  const int32_t again = RelayRoomFixture::Join(*back, kRoom);
  EXPECT_NE(again, actor) << "after the time-to-live the player gets a new slot";
  // Join returns 0 when it fails, and 0 also differs from the old actor number. This check is what
  // proves that the player got in.
  EXPECT_NE(again, 0);
}

// Covers the other way a master can go: not by leaving, but by a drop followed by the end of its
// kept slot. The drop alone leaves the role where it is, so MasterChanged is expected along with
// the leave for good.
TEST_F(RelayRoomsTest, AMasterWhoseKeptSlotExpiresHandsTheRoleOver) {
  auto host = Clients().Greeted("host");
  const int32_t master = RelayRoomFixture::Create(*host, kRoom, RaceRoomSettings(2, 200));
  auto guest = Clients().Greeted("guest");
  const int32_t actor = RelayRoomFixture::Join(*guest, kRoom);
  host->Drop();
  EXPECT_TRUE(guest->Take<r::PlayerLeft>([&](const r::PlayerLeft& m) { return m.actor == master && !m.forGood; }));
  EXPECT_TRUE(guest->Take<r::PlayerLeft>([&](const r::PlayerLeft& m) { return m.actor == master && m.forGood; }));
  const auto handed = guest->Take<r::MasterChanged>();
  ASSERT_TRUE(handed);
  EXPECT_EQ(handed->masterActor, actor);
}

TEST_F(RelayRoomsTest, OwnershipMovesOnlyAsItsOwnerOrCreatorSays) {
  auto host = Clients().Greeted("host");
  const int32_t first = RelayRoomFixture::Create(*host, kRoom);
  auto guest = Clients().Greeted("guest");
  const int32_t second = RelayRoomFixture::Join(*guest, kRoom);
  const int32_t ball = RelayRoomFixture::SpawnBall(*host, first, {guest.get()});
  // Makes a matcher for this ball and a given owner. It copies both numbers, since `owner` is gone
  // once the lambda returns.
  const auto ownedBy = [ball](int32_t owner) {
    return std::function<bool(const r::OwnerChanged&)>(
        [ball, owner](const r::OwnerChanged& m) { return m.viewId == ball && m.ownerActor == owner; });
  };

  host->Send(r::TransferOwnership{ball, second});
  // Both players must hear of the change, the one who asked for it included.
  EXPECT_TRUE(guest->Take<r::OwnerChanged>(ownedBy(second)));
  EXPECT_TRUE(host->Take<r::OwnerChanged>(ownedBy(second)));
  // The new owner steers it now; the creator may take it back.
  guest->Send(r::RemoteCall{ball, wire::rpc::kTurn, r::CallTarget::AllViaServer, {wire::NetValue(1.f)}, 0});
  // The call was sent with 0 as its sender, yet it arrives with the guest's actor number, which
  // the relay filled in.
  EXPECT_TRUE(host->Take<r::RemoteCall>([&](const r::RemoteCall& m) { return m.senderActor == second; }));
  // The host no longer owns the ball at this point; its request succeeds because it created the
  // ball.
  host->Send(r::RequestOwnership{ball});
  EXPECT_TRUE(guest->Take<r::OwnerChanged>(ownedBy(first)));
  // This is the same call that went through a moment ago. The guest has already taken the
  // OwnerChanged message, so the relay has moved the ball before this call reaches it, and the
  // refusal does not depend on timing.
  guest->Send(r::RemoteCall{ball, wire::rpc::kTurn, r::CallTarget::AllViaServer, {wire::NetValue(1.f)}, 0});
  const auto refused = guest->Take<r::ErrorReport>();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->code, r::RelayError::NotViewOwner);
}

TEST_F(RelayRoomsTest, AnEmptyRoomClosesAtOnceAndLeavesTheList) {
  auto watcher = Clients().InLobby("watcher");
  auto host = Clients().Greeted("host");
  RelayRoomFixture::Create(*host, kRoom);
  host->Send(r::LeaveRoom{true});
  // Waiting for the removal before the next join makes sure that the room is gone when the join
  // arrives, so NotFound is the expected answer.
  EXPECT_TRUE(watcher->Take<r::RoomList>(ListEntry(kRoom, [](const r::RoomListing& l) { return l.removed; })));
  auto other = Clients().Greeted("other");
  other->Send(r::JoinRoom{kRoom, ""});
  const auto failed = other->Take<r::RoomFailed>();
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->failure, r::RoomFailureCode::NotFound);
}

// Both players steer at once; every call through the server reaches both, the sender too, and
// both see the same sequence.
TEST_F(RelayRoomsTest, CallsThroughTheServerReachEveryoneInOneOrder) {
  auto host = Clients().Greeted("host");
  const int32_t first = RelayRoomFixture::Create(*host, kRoom);
  auto guest = Clients().Greeted("guest");
  const int32_t second = RelayRoomFixture::Join(*guest, kRoom);
  const int32_t hostBall = RelayRoomFixture::SpawnBall(*host, first, {guest.get()});
  const int32_t guestBall = RelayRoomFixture::SpawnBall(*guest, second, {host.get()});

  constexpr int kCallsEach = 40;
  for (int i = 0; i < kCallsEach; ++i) {
    // The loop counter travels as the first argument. Together with the sender it identifies a
    // call: the host's fourth call is the pair of its actor number and 3.
    host->Send(r::RemoteCall{hostBall, wire::rpc::kTurn, r::CallTarget::AllViaServer,
                             {wire::NetValue(static_cast<float>(i)), wire::NetValue(wire::Vec2{1, 0})}, 0});
    guest->Send(r::RemoteCall{guestBall, wire::rpc::kTurn, r::CallTarget::AllViaServer,
                              {wire::NetValue(static_cast<float>(i)), wire::NetValue(wire::Vec2{-1, 0})}, 0});
  }
  // Takes up to 80 calls in the order they arrived and reduces each to its sender and counter. It
  // stops at the first one that does not come, so a lost call costs a single wait and shows up as
  // a shorter sequence.
  const auto sequence = [](RelayTestClient& client) {
    std::vector<std::pair<int32_t, float>> calls;
    for (int i = 0; i < 2 * kCallsEach; ++i) {
      const auto call = client.Take<r::RemoteCall>();
      if (!call) break;
      calls.emplace_back(call->senderActor, call->args.at(0).AsFloat());
    }
    return calls;
  };
  const auto seenByHost = sequence(*host);
  const auto seenByGuest = sequence(*guest);
  // Two empty sequences would be equal too, so the full count of 80 is checked before the
  // comparison.
  ASSERT_EQ(seenByHost.size(), 2u * kCallsEach);
  EXPECT_EQ(seenByHost, seenByGuest);
  // With 80 calls in all, 40 from the host leave 40 for the guest, so neither player's calls were
  // dropped or doubled.
  EXPECT_EQ(std::count_if(seenByHost.begin(), seenByHost.end(), [&](const auto& c) { return c.first == first; }),
            kCallsEach);
}

TEST_F(RelayRoomsTest, ACallToAllSkipsItsSenderAndCarriesTheSenderStamp) {
  auto host = Clients().Greeted("host");
  const int32_t first = RelayRoomFixture::Create(*host, kRoom);
  auto guest = Clients().Greeted("guest");
  const int32_t second = RelayRoomFixture::Join(*guest, kRoom);
  const int32_t ball = RelayRoomFixture::SpawnBall(*guest, second, {host.get()});
  // The guest claims to be the master; the relay says who sent it.
  guest->Send(r::RemoteCall{3, wire::rpc::kSpawnPlayer, r::CallTarget::All, {wire::NetValue(ball)}, first});
  const auto call = host->Take<r::RemoteCall>();
  ASSERT_TRUE(call);
  EXPECT_EQ(call->senderActor, second);
  // Something that must not arrive cannot be waited for with Take. The host already has the call,
  // so the relay has handled it, and 100 ms gives a wrong echo time to show up.
  guest->Pump(std::chrono::milliseconds(100));
  // Looks through everything the guest received since it connected, so a call that was kept or
  // taken earlier would count as well.
  EXPECT_FALSE(std::any_of(guest->Everything().begin(), guest->Everything().end(),
                           [](const r::Message& m) { return std::holds_alternative<r::RemoteCall>(m); }))
      << "the sender ran it already";
}

TEST_F(RelayRoomsTest, ViewStateReachesTheOtherPlayerStampedWithItsSender) {
  auto host = Clients().Greeted("host");
  const int32_t first = RelayRoomFixture::Create(*host, kRoom);
  auto guest = Clients().Greeted("guest");
  RelayRoomFixture::Join(*guest, kRoom);
  const int32_t ball = RelayRoomFixture::SpawnBall(*host, first, {guest.get()});
  // One state is for view 12, which no client here spawned, and the other for the host's own ball.
  // Both must pass through unchanged and in the order sent.
  const r::ViewState row{12, {0.f, -6.f}, 0.f, {0.f, 1.5f}};
  const r::ViewState own{ball, {1.f, 2.f}, 30.f, {0.5f, -3.f}};
  // The sender field holds 99 so that a relay which merely copies it is caught. The send time of
  // 1234 must come through untouched.
  host->Send(r::ViewStates{99, 1234, {row, own}}, r::kStateChannel);
  const auto states = guest->Take<r::ViewStates>();
  ASSERT_TRUE(states);
  EXPECT_EQ(states->senderActor, first);
  EXPECT_EQ(states->sentAtMs, 1234);
  ASSERT_EQ(states->views.size(), 2u);
  EXPECT_TRUE(states->views[0] == row);
  EXPECT_TRUE(states->views[1] == own);
}

TEST_F(RelayRoomsTest, ALongListComesInPacketsOfAFewRooms) {
  constexpr int kRooms = 11;
  // The clients are held here until the test ends, because destroying one disconnects it and would
  // take the player out of its room.
  std::vector<std::unique_ptr<RelayTestClient>> hosts;
  for (int i = 0; i < kRooms; ++i) {
    hosts.push_back(Clients().Greeted("host" + std::to_string(i)));
    RelayRoomFixture::Create(*hosts.back(), "room " + std::to_string(i));
  }
  // Uses Greeted and not InLobby, since InLobby would take the first list packet and both the
  // names and the count would come out short.
  auto watcher = Clients().Greeted("watcher");
  watcher->Send(r::JoinLobby{});
  std::set<std::string> seen;
  int packets = 0;
  // Runs until all 11 names have been seen, however they are spread over the packets. A missing
  // packet ends the test through the ASSERT instead of looping on.
  while (seen.size() < kRooms) {
    const auto list = watcher->Take<r::RoomList>();
    ASSERT_TRUE(list) << seen.size() << " rooms seen";
    ++packets;
    EXPECT_LE(list->rooms.size(), r::kRoomListEntriesPerPacket);
    for (const r::RoomListing& room : list->rooms) seen.insert(room.name);
  }
  // Division rounded up: with a limit of 4, for example, 11 rooms need (11 + 3) / 4 = 3 packets.
  // Half-filled packets or repeated rooms would raise the count and fail here.
  EXPECT_EQ(packets, (kRooms + r::kRoomListEntriesPerPacket - 1) / r::kRoomListEntriesPerPacket);
}

// One handshake the relay must refuse. `code` is expected twice, in the Refused message and as the
// reason for closing the link; `reasonPart` is a piece of the text, so the rest of the wording may
// change.
struct HandshakeCase {
  std::string name;
  std::string gameVersion;
  int32_t protocolVersion;
  r::RelayError code;
  std::string reasonPart;
};

// Does not share the RelayRoomsTest fixture, so the test checks for the program and starts its
// server itself.
class RelayHandshakeTest : public ::testing::TestWithParam<HandshakeCase> {};

TEST_P(RelayHandshakeTest, AMismatchIsRefusedWithAReasonAndTheLinkClosed) {
  if (!ServerProcess::ProgramExists()) GTEST_SKIP() << ServerProcess::ProgramPath() << " is not built";
  ServerProcess server(std::vector<std::string>{"--relay-workers", "1"});
  RelayTestClient client(server.RelayPort());
  // Greet returns false on a refusal but leaves the Refused message kept, which is why the next
  // Take finds it.
  EXPECT_FALSE(client.Greet("user", GetParam().gameVersion, GetParam().protocolVersion));
  const auto refused = client.Take<r::Refused>();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->code, GetParam().code);
  EXPECT_NE(refused->reason.find(GetParam().reasonPart), std::string::npos) << refused->reason;
  EXPECT_EQ(client.WaitForClose(), static_cast<uint32_t>(GetParam().code));
}

// Each case changes one value and keeps the other valid, so the expected code can have a single
// cause. The protocol case sends the accepted game version with a protocol number one too high.
INSTANTIATE_TEST_SUITE_P(
    Versions, RelayHandshakeTest,
    ::testing::Values(HandshakeCase{"another game version", "2", r::kProtocolVersion, r::RelayError::GameVersionMismatch,
                                    "game version \"2\""},
                      HandshakeCase{"no game version", "", r::kProtocolVersion, r::RelayError::GameVersionMismatch,
                                    "serves \"1\""},
                      HandshakeCase{"another protocol", "1", r::kProtocolVersion + 1, r::RelayError::ProtocolMismatch,
                                    "update the game"}),
    test_support::CaseName());

}  // namespace
}  // namespace server::testing
