/*
 * Brings test clients step by step to the state a relay test starts from: greeted, in the lobby,
 * in a room, with a ball. A step sends a message and then takes the answers out of the client's
 * kept messages, so that a later Take of the same kind finds newer ones. Failed checks are
 * recorded with EXPECT, which does not stop the test, so a caller that depends on the result must
 * check it.
 */
#include "relay_room_fixture.h"

namespace server::testing {

namespace r = wire::relay;

r::RoomSettings RaceRoomSettings(int32_t maxPlayers, int32_t playerTtlMs) {
  return r::RoomSettings{maxPlayers,
                         true,
                         true,
                         true,
                         playerTtlMs,
                         0,
                         wire::NetTable{{"HostName", "Player"}, {"RoomNickName", "Player's Room"}, {"Seed", 42}},
                         {"RoomNickName", "HostName"}};
}

std::unique_ptr<RelayTestClient> RelayRoomFixture::Greeted(const std::string& userId) const {
  auto client = std::make_unique<RelayTestClient>(_port);
  EXPECT_TRUE(client->Greet(userId)) << userId << " got no Welcome";
  return client;
}

std::unique_ptr<RelayTestClient> RelayRoomFixture::InLobby(const std::string& userId) const {
  auto client = Greeted(userId);
  client->Send(r::JoinLobby{});
  EXPECT_TRUE(client->Take<r::JoinedLobby>()) << userId;
  // Taking the first list here means that a test's next Take of a RoomList sees what changed after
  // this point.
  EXPECT_TRUE(client->Take<r::RoomList>()) << userId;
  EXPECT_TRUE(client->Take<r::LobbyStatistics>()) << userId;
  return client;
}

int32_t RelayRoomFixture::Create(RelayTestClient& client, const std::string& room, const r::RoomSettings& settings) {
  client.Send(r::CreateRoom{room, settings});
  const auto entered = client.Take<r::RoomEntered>();
  EXPECT_TRUE(entered) << "no RoomEntered after creating " << room;
  if (!entered) return 0;
  EXPECT_TRUE(entered->created);
  EXPECT_EQ(entered->masterActor, entered->localActor);
  return entered->localActor;
}

int32_t RelayRoomFixture::Join(RelayTestClient& client, const std::string& room) {
  const auto entered = Enter(client, room);
  return entered ? entered->localActor : 0;
}

// Expects nothing itself: a refusal costs the full wait and gives an empty result, and the
// RoomFailed stays kept for the caller.
std::optional<r::RoomEntered> RelayRoomFixture::Enter(RelayTestClient& client, const std::string& room) {
  client.Send(r::JoinRoom{room, ""});
  return client.Take<r::RoomEntered>();
}

int32_t RelayRoomFixture::SpawnBall(RelayTestClient& client, int32_t actor, std::initializer_list<RelayTestClient*> others) {
  // Actor 2 gets view 2001, so the balls of two actors cannot share an id.
  const int32_t view = actor * r::kViewIdsPerActor + 1;
  client.Send(r::Instantiate{"Player", {0.f, 4.f, 0.f}, {}, 0, {}, {view}, 0});
  for (RelayTestClient* other : others) {
    EXPECT_TRUE(other->Take<r::Instantiate>([view](const r::Instantiate& m) { return m.viewIds == std::vector{view}; }))
        << "the ball of actor " << actor << " did not arrive";
  }
  return view;
}

}  // namespace server::testing
