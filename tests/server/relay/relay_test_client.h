#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "wire/relay/relay_messages.h"
#include "wire/relay/relay_protocol.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace server::testing {

// A client of the relay's protocol written for the tests: raw ENet, one connection, and whatever
// it is told to send, honest or not. Messages are kept as they arrive; Take finds them in order.
class RelayTestClient {
 public:
  static constexpr std::chrono::milliseconds kPatience{3000};

  // Connects to the relay on loopback; throws std::runtime_error when that fails within kPatience.
  explicit RelayTestClient(uint16_t port);
  ~RelayTestClient();
  RelayTestClient(const RelayTestClient&) = delete;
  RelayTestClient& operator=(const RelayTestClient&) = delete;

  void Send(const wire::relay::Message& message, uint8_t channel = wire::relay::kReliableChannel);
  void SendBytes(std::span<const uint8_t> bytes, uint8_t channel = wire::relay::kReliableChannel);

  // The first kept message of kind T for which `match` holds, taken out of the kept ones; waits for
  // it up to kPatience. Nothing when none came.
  template <class T>
  std::optional<T> Take(const std::function<bool(const T&)>& match = [](const T&) { return true; },
                        std::chrono::milliseconds patience = kPatience) {
    std::optional<T> found;
    PumpUntil([&] {
      for (auto it = _kept.begin(); it != _kept.end(); ++it) {
        if (const T* m = std::get_if<T>(&*it); m != nullptr && match(*m)) {
          found = *m;
          _kept.erase(it);
          return true;
        }
      }
      return false;
    }, patience);
    return found;
  }

  // Hello with the game's versions and `userId`, then Welcome. False when no Welcome came.
  bool Greet(const std::string& userId, const std::string& gameVersion = wire::relay::kGameVersion,
             int32_t protocolVersion = wire::relay::kProtocolVersion);

  // Waits for the relay to close the connection; the reason it gave, or nothing when it did not.
  std::optional<uint32_t> WaitForClose();
  // Ends the connection at once, as a crash or a lost network would.
  void Drop();
  // Stops answering without a word, as a device that lost its network does: the relay hears nothing
  // more from this client, not even a disconnect.
  void GoSilent();
  // Everything received so far, taken or not.
  const std::vector<wire::relay::Message>& Everything() const { return _everything; }
  // Services the connection for `time` (lets the relay's answers arrive).
  void Pump(std::chrono::milliseconds time);

 private:
  // Checks `done` first, so a patience of 0 only looks at what was kept.
  void PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds patience = kPatience);
  void ServiceOnce(uint32_t waitMs);

  ENetHost* _host = nullptr;
  ENetPeer* _peer = nullptr;
  std::deque<wire::relay::Message> _kept;
  std::vector<wire::relay::Message> _everything;
  std::optional<uint32_t> _closedWith;
};

}  // namespace server::testing
