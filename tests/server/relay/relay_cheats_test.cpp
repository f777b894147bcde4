// A cheating client in a room with an honest pair, against a relay of the test's own: every
// attempt is refused with its error code and counted, and the honest pair sees nothing of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/log.h"
#include "relay_room_fixture.h"
#include "server/relay/relay.h"
#include "support/test_name.h"
#include "wire/relay/relay_codec.h"
#include "wire/relay/remote_call_names.h"

namespace server::testing {
namespace {

namespace r = wire::relay;

// Plays a cheat against a relay running inside the test, with two honest clients in the same room
// as witnesses. SetUp connects the three in a fixed order, which settles their actor numbers and
// the view ids that the tables rely on. The table test sends one forbidden attempt, waits for its
// error report, compares the refusal counter and then has the guest send a marker call to show
// that the host received nothing in between. The other tests cover floods, log limits, room
// limits, counters and the handshake, some with clients of their own.
constexpr int32_t kHostBall = 1001;
constexpr int32_t kGuestBall = 2001;
// The three ball ids fit actor * 1000 + 1, so actor 3 gets 3001. SetUp asserts them, because the
// case tables are built from these constants and not from what the relay returned.
constexpr int32_t kCheatBall = 3001;
constexpr int32_t kSceneView = 5;
const std::string kRoom = "Player's RoomPlayer0b7a";

std::vector<wire::NetValue> TurnArgs() { return {wire::NetValue(2.5f), wire::NetValue(wire::Vec2{10.f, 0.f})}; }

// Sent through the server to all, the call comes back to its own sender too; the marker check
// below waits for exactly that echo.
r::RemoteCall Turn(int32_t view) { return r::RemoteCall{view, wire::rpc::kTurn, r::CallTarget::AllViaServer, TurnArgs(), 0}; }

// A ball's score, as its owner tells the other peers.
r::RemoteCall Score(int32_t view, int32_t score) {
  // The target is All and not AllViaServer, so the relay passes the call to the others and does
  // not return it to the owner.
  return r::RemoteCall{view, wire::rpc::kScore, r::CallTarget::All, {wire::NetValue(score)}, 0};
}

r::RemoteCall SceneCall(const char* method, std::vector<wire::NetValue> args = {}) {
  return r::RemoteCall{kSceneView, method, r::CallTarget::AllViaServer, std::move(args), 0};
}

// An encoding failure yields no value, and value() then throws, so a message that cannot be
// encoded stops the test instead of going out empty.
std::vector<uint8_t> Encoded(const r::Message& message) {
  std::string error;
  return r::RelayCodec::Encode(message, error).value();
}

// Dropping the last byte leaves a packet that begins like a valid one but ends too early.
std::vector<uint8_t> Truncated(const r::Message& message) {
  std::vector<uint8_t> bytes = Encoded(message);
  bytes.pop_back();
  return bytes;
}

// A host (actor 1, master), a guest (2) and a cheat (3) in one three-player room, each with a ball.
class RelayCheatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RelayOptions options;
    // Port 0 lets the system choose a free port, so the number has to be read back after Start.
    options.port = 0;
    _relay = std::make_unique<Relay>(options);
    _relay->Start();
    _port = _relay->Port();
    RelayRoomFixture clients(_port);
    host = clients.Greeted("host");
    guest = clients.Greeted("guest");
    cheat = clients.Greeted("cheat");
    // Create and Join return the actor number. The order of these three calls makes the host 1,
    // the guest 2 and the cheat 3, and changing it would break the constants and the table.
    ASSERT_EQ(RelayRoomFixture::Create(*host, kRoom, RaceRoomSettings(3)), 1);
    ASSERT_EQ(RelayRoomFixture::Join(*guest, kRoom), 2);
    ASSERT_EQ(RelayRoomFixture::Join(*cheat, kRoom), 3);
    // Takes the notices of later arrivals: the host sees two players enter and the guest one. The
    // relay has then told both about the full room before the balls are made.
    ASSERT_TRUE(host->Take<r::PlayerEntered>());
    ASSERT_TRUE(host->Take<r::PlayerEntered>());
    ASSERT_TRUE(guest->Take<r::PlayerEntered>());
    ASSERT_EQ(RelayRoomFixture::SpawnBall(*host, 1, {guest.get(), cheat.get()}), kHostBall);
    ASSERT_EQ(RelayRoomFixture::SpawnBall(*guest, 2, {host.get(), cheat.get()}), kGuestBall);
    ASSERT_EQ(RelayRoomFixture::SpawnBall(*cheat, 3, {host.get(), guest.get()}), kCheatBall);
  }

  const RelayCounters& Counters() const { return _relay->Counters(0); }
  uint16_t Port() const { return _port; }

  // The guest steers its ball through the server; both honest players get exactly that call, and
  // the host nothing else since `hostSeen` messages.
  void ExpectHonestPairUnaffected(size_t hostSeen) {
    // Call this once the cheat's attempt has been answered. The marker is sent after that, so
    // anything the relay passed on to the host because of the attempt should already be there when
    // the marker arrives. The value 77 sets it apart from the 2.5 of an ordinary Turn.
    r::RemoteCall marker = Turn(kGuestBall);
    marker.args[0] = wire::NetValue(77.f);
    guest->Send(marker);
    const auto isMarker = [](const r::RemoteCall& m) { return m.viewId == kGuestBall && m.args.at(0) == wire::NetValue(77.f); };
    ASSERT_TRUE(guest->Take<r::RemoteCall>(isMarker)) << "the honest guest's own call did not come back";
    ASSERT_TRUE(host->Take<r::RemoteCall>(isMarker)) << "the honest guest's call did not reach the host";
    // Everything() still holds messages that Take has returned, so the marker itself accounts for
    // the one extra: with 12 messages seen before, exactly 13 are expected now.
    const std::vector<r::Message>& seen = host->Everything();
    // Stops here if the list is too short, because the failure text below reads seen[hostSeen],
    // the first message after the snapshot.
    ASSERT_GE(seen.size(), hostSeen + 1);
    EXPECT_EQ(seen.size(), hostSeen + 1) << "the host received something of the cheat's: "
                                         << r::MessageKindName(r::KindOf(seen[hostSeen]));
  }

  std::unique_ptr<RelayTestClient> host;
  std::unique_ptr<RelayTestClient> guest;
  std::unique_ptr<RelayTestClient> cheat;

 private:
  // Declared after the clients and so destroyed before them: the relay shuts down while the client
  // objects still exist.
  std::unique_ptr<Relay> _relay;
  uint16_t _port = 0;
};

// One attempt and the refusal it must bring. A message goes through the client's normal sending
// path; a byte vector is sent as it is, for packets that are cut short, garbled or encoded
// beforehand.
struct CheatCase {
  std::string name;
  std::variant<r::Message, std::vector<uint8_t>> attempt;
  r::RelayError code;
  uint8_t channel = r::kReliableChannel;
};

class RelayCheatTableTest : public RelayCheatTest, public ::testing::WithParamInterface<CheatCase> {};

TEST_P(RelayCheatTableTest, IsRefusedCountedAndUnseenByTheHonestPair) {
  const CheatCase& c = GetParam();
  // Both snapshots must be taken before the attempt, since the test compares growth and not
  // totals.
  const uint64_t before = Counters().Refusals(c.code);
  const size_t hostSeen = host->Everything().size();
  if (const auto* message = std::get_if<r::Message>(&c.attempt)) {
    cheat->Send(*message, c.channel);
  } else {
    cheat->SendBytes(std::get<std::vector<uint8_t>>(c.attempt), c.channel);
  }
  // Waiting for the report also orders the test: once it has arrived the relay has dealt with the
  // attempt, so the counter and the host's messages can be checked.
  const auto report = cheat->Take<r::ErrorReport>();
  ASSERT_TRUE(report) << "the cheat got no answer";
  EXPECT_EQ(report->code, c.code) << report->detail;
  EXPECT_FALSE(report->detail.empty());
  EXPECT_EQ(Counters().Refusals(c.code), before + 1);
  ExpectHonestPairUnaffected(hostSeen);
}

// Where a case tests something other than ownership, the rest of it is kept legitimate: the
// oversized and truncated calls use the cheat's own ball, so size or form is the only ground for
// refusal. Close pairs separate the checks: spawning with the number 1001 fails on ownership, with
// the text "1001" on its type; view id 1002 lies in the host's range, while 3001 is the cheat's
// own but already taken.
INSTANTIATE_TEST_SUITE_P(
    Attempts, RelayCheatTableTest,
    ::testing::Values(
        CheatCase{"turn the host's ball", Turn(kHostBall), r::RelayError::NotViewOwner},
        CheatCase{"turn the guest's ball to all", r::RemoteCall{kGuestBall, wire::rpc::kTurn, r::CallTarget::All, TurnArgs(), 2},
                  r::RelayError::NotViewOwner},
        CheatCase{"turn a ball nobody made", Turn(7001), r::RelayError::UnknownView},
        CheatCase{"give the host's ball a score", Score(kHostBall, 0), r::RelayError::NotViewOwner},
        CheatCase{"give the guest's ball a score to all", Score(kGuestBall, 99), r::RelayError::NotViewOwner},
        CheatCase{"set the time left", r::SetRoomProperties{wire::NetTable{{"TL", 1}}}, r::RelayError::NotMaster},
        CheatCase{"reopen the room", r::SetRoomOpen{true}, r::RelayError::NotMaster},
        CheatCase{"lay out a row", SceneCall(wire::rpc::kGenerateLandLocate, {wire::NetValue(std::vector<int32_t>{1})}),
                  r::RelayError::NotMaster},
        CheatCase{"announce the full room", SceneCall(wire::rpc::kPlayerJoinedRoomNetwork), r::RelayError::NotMaster},
        CheatCase{"start the countdown", SceneCall(wire::rpc::kPreCountdown), r::RelayError::NotMaster},
        CheatCase{"end the countdown", SceneCall(wire::rpc::kPostCountdown), r::RelayError::NotMaster},
        CheatCase{"spawn with the host's ball", SceneCall(wire::rpc::kSpawnPlayer, {wire::NetValue(kHostBall)}),
                  r::RelayError::NotViewOwner},
        CheatCase{"spawn without a view id", SceneCall(wire::rpc::kSpawnPlayer, {wire::NetValue("1001")}),
                  r::RelayError::BadArguments},
        CheatCase{"an unlisted call on a scene view", SceneCall("Call_Win_RPC"), r::RelayError::NotViewOwner},
        CheatCase{"instantiate in the host's range", r::Instantiate{"Player", {}, {}, 0, {}, {1002}, 3},
                  r::RelayError::BadViewIds},
        CheatCase{"instantiate over its own ball", r::Instantiate{"Player", {}, {}, 0, {}, {kCheatBall}, 3},
                  r::RelayError::BadViewIds},
        CheatCase{"move the host's ball", r::ViewStates{3, 0, {{kHostBall, {0.f, 0.f}, 0.f, {0.f, 0.f}}}},
                  r::RelayError::NotViewOwner, r::kStateChannel},
        CheatCase{"take the host's ball", r::RequestOwnership{kHostBall}, r::RelayError::NotViewOwner},
        CheatCase{"take a row", r::RequestOwnership{kSceneView}, r::RelayError::NotViewOwner},
        CheatCase{"give away the guest's ball", r::TransferOwnership{kGuestBall, 3}, r::RelayError::NotViewOwner},
        CheatCase{"give its ball to nobody", r::TransferOwnership{kCheatBall, 9}, r::RelayError::BadTarget},
        CheatCase{"oversized arguments", r::RemoteCall{kCheatBall, wire::rpc::kTurn, r::CallTarget::AllViaServer,
                                                       {wire::NetValue(std::string(1500, 'x'))}, 3},
                  r::RelayError::TooLarge},
        CheatCase{"oversized packet", Encoded(r::RemoteCall{kCheatBall, wire::rpc::kTurn, r::CallTarget::AllViaServer,
                                                            {wire::NetValue(std::string(5000, 'x'))}, 3}),
                  r::RelayError::TooLarge},
        CheatCase{"truncated call", Truncated(Turn(kCheatBall)), r::RelayError::Malformed},
        CheatCase{"garbled bytes", std::vector<uint8_t>{0xde, 0xad, 0xbe, 0xef, 0x02, 0x0a}, r::RelayError::Malformed},
        CheatCase{"a message only the relay sends", r::MasterChanged{3}, r::RelayError::Malformed},
        CheatCase{"a second handshake", r::Hello{r::kProtocolVersion, r::kGameVersion, "host", "Player"},
                  r::RelayError::AlreadyGreeted},
        CheatCase{"join while in the room", r::JoinRoom{kRoom, ""}, r::RelayError::AlreadyInRoom}),
    test_support::CaseName());

TEST_F(RelayCheatTest, RefusalsAreAllAnsweredAndCountedButLoggedOncePerInterval) {
  // The capture has to exist before the first attempt, or the single expected line could be
  // written unseen.
  const engine::LogCapture log;
  const uint64_t before = Counters().Refusals(r::RelayError::NotMaster);
  constexpr int kAttempts = 5;
  // All five go out before the first answer is awaited, which keeps them close together in time.
  // The result must then be five answers, five counted refusals and one log line.
  for (int i = 0; i < kAttempts; ++i) cheat->Send(r::SetRoomOpen{true});
  for (int i = 0; i < kAttempts; ++i) {
    EXPECT_TRUE(cheat->Take<r::ErrorReport>([](const r::ErrorReport& m) { return m.code == r::RelayError::NotMaster; }))
        << "answer " << i;
  }
  EXPECT_EQ(Counters().Refusals(r::RelayError::NotMaster), before + kAttempts);
  const std::vector<std::string> lines = log.Lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) { return line.find("relay: peer") != std::string::npos; }),
            1);
}

TEST_F(RelayCheatTest, AFloodIsDroppedThenCutOffWhileTheHonestPairPlaysOn) {
  constexpr int kFlood = 1500;
  // The state is for the cheat's own ball and valid in itself, so the sheer number of messages is
  // the only thing wrong with it.
  const r::ViewStates own{3, 0, {{kCheatBall, {0.f, 1.f}, 0.f, {0.f, 0.f}}}};
  for (int i = 0; i < kFlood; ++i) cheat->Send(own, r::kStateChannel);
  const auto refused = cheat->Take<r::Refused>();
  ASSERT_TRUE(refused) << "the flood was never cut off";
  EXPECT_EQ(refused->code, r::RelayError::Flooding);
  // The reason arrives twice, in the Refused message and as the code of the closed connection, and
  // both must agree.
  EXPECT_EQ(cheat->WaitForClose(), static_cast<uint32_t>(r::RelayError::Flooding));
  // How many messages are dropped before the cut-off depends on timing, so this count only has to
  // be above zero. The cut-off itself happens once and is compared exactly.
  EXPECT_GT(Counters().Refusals(r::RelayError::RateLimited), 0u);
  EXPECT_EQ(Counters().Refusals(r::RelayError::Flooding), 1u);

  const size_t hostSeen = host->Everything().size();
  guest->Send(Turn(kGuestBall));
  EXPECT_TRUE(guest->Take<r::RemoteCall>()) << "the honest pair's calls still go round";
  EXPECT_TRUE(host->Take<r::RemoteCall>([](const r::RemoteCall& m) { return m.viewId == kGuestBall; }));
  // Only growth is checked, not an exact count as in the table test: states sent before the limit
  // took hold were legitimate and may have reached the host.
  EXPECT_GT(host->Everything().size(), hostSeen);
}

// The score that a ball's owner announces reaches every other player and, sent to all, not the owner again.
TEST_F(RelayCheatTest, TheOwnersScoreOfItsBallReachesTheOthers) {
  guest->Send(Score(kGuestBall, 4));
  const auto isScore = [](const r::RemoteCall& m) { return m.viewId == kGuestBall && m.method == wire::rpc::kScore; };
  // The cheat counts as an ordinary player here, since a score from the rightful owner must reach
  // it as well as the host.
  for (RelayTestClient* other : {host.get(), cheat.get()}) {
    const auto call = other->Take<r::RemoteCall>(isScore);
    ASSERT_TRUE(call) << "the score did not arrive";
    EXPECT_EQ(call->args, std::vector<wire::NetValue>{wire::NetValue(4)});
    EXPECT_EQ(call->senderActor, 2) << "stamped with its sender";
  }
  // Run before the guest's messages are searched. The guest waits for its marker to come back, so
  // an echo of the earlier score would have arrived by then and the count of zero means something.
  ExpectHonestPairUnaffected(host->Everything().size());
  EXPECT_EQ(std::count_if(guest->Everything().begin(), guest->Everything().end(),
                          [](const r::Message& m) {
                            const auto* call = std::get_if<r::RemoteCall>(&m);
                            return call && call->method == wire::rpc::kScore;
                          }),
            0)
      << "a call to all ran on its sender already";
}

TEST_F(RelayCheatTest, OnePeerMakesOnlyAFewRoomsAMinute) {
  // A fourth client, because the three from SetUp are already in a room and one of them has used
  // part of its own allowance by creating it.
  RelayRoomFixture clients(Port());
  auto maker = clients.Greeted("maker");
  // Read from the default limits, which the relay in SetUp also runs with, as it changes nothing
  // but the port. Changing the default therefore needs no change here.
  const size_t allowed = RelayLimits{}.maxRoomsPerPeer;
  for (size_t i = 0; i < allowed; ++i) {
    ASSERT_NE(RelayRoomFixture::Create(*maker, "spam " + std::to_string(i)), 0);
    // The maker leaves before creating the next room, so the final refusal cannot be for already
    // being in one. It also shows that leaving does not give back the allowance.
    maker->Send(r::LeaveRoom{true});
    ASSERT_TRUE(maker->Take<r::LeftRoom>());
  }
  maker->Send(r::CreateRoom{"one too many", RaceRoomSettings()});
  const auto report = maker->Take<r::ErrorReport>();
  ASSERT_TRUE(report);
  EXPECT_EQ(report->code, r::RelayError::TooManyRooms);
  EXPECT_EQ(Counters().Refusals(r::RelayError::TooManyRooms), 1u);
}

TEST_F(RelayCheatTest, TheCountersShowTheRoomItsPlayersAndTheirTraffic) {
  // The gauges are refreshed on the worker's sweep, a tenth of a second apart.
  const auto deadline = std::chrono::steady_clock::now() + RelayTestClient::kPatience;
  // Polls until both gauges are right or the deadline passes. On a timeout the loop simply ends
  // and the checks below report the wrong value.
  while ((Counters().Players() != 3 || Counters().Rooms() != 1) && std::chrono::steady_clock::now() < deadline) {
    host->Pump(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(Counters().Connections(), 3u);
  EXPECT_EQ(Counters().Players(), 3u);
  EXPECT_EQ(Counters().Rooms(), 1u);
  // An exact count of what SetUp sent, 3 + 3 + 3 = 9, so a further client message added there
  // changes this number.
  EXPECT_EQ(Counters().PacketsIn(), 9u) << "three greetings, three room requests, three balls";
  EXPECT_GT(Counters().BytesIn(), Counters().PacketsIn());
  EXPECT_GT(Counters().PacketsOut(), Counters().PacketsIn()) << "every ball went to two others";
  EXPECT_GT(Counters().BytesOut(), Counters().PacketsOut());
}

TEST_F(RelayCheatTest, AnythingBeforeTheHandshakeIsRefused) {
  // Built directly and not through Greeted, which leaves the handshake out, so its first message
  // is an ordinary request. The answer is an error report for that request.
  RelayTestClient stranger(Port());
  stranger.Send(r::JoinLobby{});
  const auto report = stranger.Take<r::ErrorReport>();
  ASSERT_TRUE(report);
  EXPECT_EQ(report->code, r::RelayError::NotGreeted);
}

TEST(RelayGreeting, AConnectionThatNeverGreetsIsClosed) {
  RelayOptions options;
  options.port = 0;
  // Shortened so that the test need not sit through the default wait. The client sends nothing at
  // all, so the relay has to act on the timeout alone.
  options.limits.greetingTimeout = std::chrono::milliseconds(200);
  Relay relay(options);
  relay.Start();
  RelayTestClient silent(relay.Port());
  // Unlike the early request in the test above, silence brings a Refused message followed by a
  // close with the same code.
  const auto refused = silent.Take<r::Refused>();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->code, r::RelayError::NotGreeted);
  EXPECT_EQ(silent.WaitForClose(), static_cast<uint32_t>(r::RelayError::NotGreeted));
  EXPECT_EQ(relay.Counters(0).Refusals(r::RelayError::NotGreeted), 1u);
}

}  // namespace
}  // namespace server::testing
