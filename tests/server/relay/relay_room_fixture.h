#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "relay_test_client.h"
#include "wire/relay/relay_messages.h"

namespace server::testing {

// Room settings as the game asks for them: two players, a 30 s player time-to-live, two
// lobby-listed properties and one that only the room's players see.
wire::relay::RoomSettings RaceRoomSettings(int32_t maxPlayers = 2, int32_t playerTtlMs = 30000);

// Clients on a relay whose port the test gives; greeted, in rooms, with balls, as a test needs.
class RelayRoomFixture {
 public:
  explicit RelayRoomFixture(uint16_t port) : _port(port) {}

  // A client past the handshake, with user id `userId`.
  std::unique_ptr<RelayTestClient> Greeted(const std::string& userId) const;
  // A greeted client in the lobby, its first room list taken.
  std::unique_ptr<RelayTestClient> InLobby(const std::string& userId) const;
  // `client` creates `room` and is its master client; returns its actor number.
  static int32_t Create(RelayTestClient& client, const std::string& room,
                        const wire::relay::RoomSettings& settings = RaceRoomSettings());
  // `client` joins `room`; returns its actor number (0 when it did not get in).
  static int32_t Join(RelayTestClient& client, const std::string& room);
  // The same, with all the room told `client` on entering (its actor, its rejoin token…); nothing
  // when it was not let in.
  static std::optional<wire::relay::RoomEntered> Enter(RelayTestClient& client, const std::string& room);
  // `client`, actor `actor`, instantiates its ball (view actor × 1000 + 1); `others` see it.
  static int32_t SpawnBall(RelayTestClient& client, int32_t actor, std::initializer_list<RelayTestClient*> others);

 private:
  uint16_t _port;
};

}  // namespace server::testing
