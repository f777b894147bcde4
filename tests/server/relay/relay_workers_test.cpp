// A relay of several workers in the real program: a new room goes to the least-loaded worker, and
// its players reach it through the seat the first worker offers them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "relay_room_fixture.h"
#include "support/server_process.h"
#include "wire/relay/remote_call_names.h"

namespace server::testing {
namespace {

namespace r = wire::relay;
using test_support::ServerProcess;

const std::string kRoom = "Player's RoomPlayer0b7a";

class RelayWorkersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ServerProcess::ProgramExists()) GTEST_SKIP() << ServerProcess::ProgramPath() << " is not built";
    _server = std::make_unique<ServerProcess>(std::vector<std::string>{"--relay-workers", "2"});
    _clients = std::make_unique<RelayRoomFixture>(_server->RelayPort());
  }

  RelayRoomFixture& Clients() { return *_clients; }
  uint16_t FrontPort() const { return _server->RelayPort(); }

 private:
  std::unique_ptr<ServerProcess> _server;
  std::unique_ptr<RelayRoomFixture> _clients;
};

// The client takes the seat on the worker it names, over a connection of its own there.
std::unique_ptr<RelayTestClient> Seated(const r::SeatOffer& offer, const std::string& userId) {
  RelayRoomFixture there(static_cast<uint16_t>(offer.port));
  auto client = there.Greeted(userId);
  client->Send(r::TakeSeat{offer.seatToken});
  return client;
}

TEST_F(RelayWorkersTest, PlayersMeetOnTheLeastLoadedWorkerThroughSeats) {
  auto watcher = Clients().InLobby("watcher");
  auto host = Clients().Greeted("host");
  host->Send(r::CreateRoom{kRoom, RaceRoomSettings()});
  const auto offer = host->Take<r::SeatOffer>();
  ASSERT_TRUE(offer) << "the front worker holds both clients: the room belongs on the other";
  EXPECT_TRUE(offer->creating);
  EXPECT_EQ(offer->roomName, kRoom);
  EXPECT_EQ(offer->host, "127.0.0.1");
  EXPECT_NE(offer->port, FrontPort());

  auto hostThere = Seated(*offer, "host");
  const auto created = hostThere->Take<r::RoomEntered>();
  ASSERT_TRUE(created);
  EXPECT_TRUE(created->created);
  EXPECT_TRUE(watcher->Take<r::RoomList>([](const r::RoomList& list) {
    return std::any_of(list.rooms.begin(), list.rooms.end(), [](const r::RoomListing& l) { return l.name == kRoom; });
  })) << "a room on another worker reaches the front worker's lobby";

  auto guest = Clients().Greeted("guest");
  guest->Send(r::JoinRoom{kRoom, ""});
  const auto joinOffer = guest->Take<r::SeatOffer>();
  ASSERT_TRUE(joinOffer);
  EXPECT_FALSE(joinOffer->creating);
  EXPECT_EQ(joinOffer->port, offer->port) << "a join goes where the room is";

  guest->Send(r::TakeSeat{joinOffer->seatToken});
  const auto elsewhere = guest->Take<r::ErrorReport>();
  ASSERT_TRUE(elsewhere);
  EXPECT_EQ(elsewhere->code, r::RelayError::BadSeat) << "a seat is taken only on its own worker";

  auto guestThere = Seated(*joinOffer, "guest");
  const auto joined = guestThere->Take<r::RoomEntered>();
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->masterActor, created->localActor);
  EXPECT_EQ(joined->players.size(), 2u);
  EXPECT_TRUE(hostThere->Take<r::PlayerEntered>());

  auto again = Seated(*joinOffer, "guest");
  const auto reused = again->Take<r::ErrorReport>();
  ASSERT_TRUE(reused);
  EXPECT_EQ(reused->code, r::RelayError::BadSeat) << "a seat token works once";

  const int32_t ball = RelayRoomFixture::SpawnBall(*guestThere, joined->localActor, {hostThere.get()});
  guestThere->Send(r::RemoteCall{ball, wire::rpc::kTurn, r::CallTarget::AllViaServer,
                                 {wire::NetValue(1.f), wire::NetValue(wire::Vec2{1, 0})}, 0});
  EXPECT_TRUE(hostThere->Take<r::RemoteCall>());
  EXPECT_TRUE(guestThere->Take<r::RemoteCall>());
}

TEST_F(RelayWorkersTest, ARoomNameIsTakenAcrossWorkers) {
  auto host = Clients().Greeted("host");
  host->Send(r::CreateRoom{kRoom, RaceRoomSettings()});
  ASSERT_TRUE(host->Take<r::SeatOffer>());
  // The name is held for the offered seat before anyone takes it.
  auto other = Clients().Greeted("other");
  other->Send(r::CreateRoom{kRoom, RaceRoomSettings()});
  const auto taken = other->Take<r::RoomFailed>();
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->failure, r::RoomFailureCode::NameTaken);
}

}  // namespace
}  // namespace server::testing
