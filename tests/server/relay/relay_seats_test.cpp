// Seats on another worker of a relay of the test's own, with a short seat lifetime.
#include <gtest/gtest.h>

#include <chrono>

#include "relay_room_fixture.h"
#include "server/relay/relay.h"

namespace server::testing {
namespace {

namespace r = wire::relay;

const std::string kRoom = "Player's RoomPlayer0b7a";

// An offered seat nobody takes gives its room name back when it expires.
TEST(RelaySeats, AnUntakenSeatFreesItsRoomName) {
  RelayOptions options;
  options.port = 0;
  options.workers = 2;
  options.limits.seatLifetime = std::chrono::milliseconds(200);
  Relay relay(options);
  relay.Start();
  RelayRoomFixture clients(relay.Port());
  auto host = clients.Greeted("host");
  host->Send(r::CreateRoom{kRoom, RaceRoomSettings()});
  const auto offer = host->Take<r::SeatOffer>();
  ASSERT_TRUE(offer) << "the first worker holds the client: the room belongs on the second";
  host->Pump(std::chrono::milliseconds(400));
  auto late = RelayRoomFixture(static_cast<uint16_t>(offer->port)).Greeted("host");
  late->Send(r::TakeSeat{offer->seatToken});
  const auto expired = late->Take<r::ErrorReport>();
  ASSERT_TRUE(expired);
  EXPECT_EQ(expired->code, r::RelayError::BadSeat);
  // Both workers hold one client now: the tie goes to the first, the host's own.
  EXPECT_EQ(RelayRoomFixture::Create(*host, kRoom), 1) << "the name is free again";
}

}  // namespace
}  // namespace server::testing
