/*
 * Runs one ENet connection to the relay and turns its packets into decoded messages. No thread
 * works in the background: packets are read while a call such as Take, Greet or Pump services the
 * host through PumpUntil and ServiceOnce. A received message goes into two stores, one that Take
 * empties and one that keeps the full record. Once _closedWith is set, servicing stops, but
 * messages already kept can still be taken.
 */
#include "relay_test_client.h"

#include <enet/enet.h>

#include <algorithm>
#include <stdexcept>

#include "wire/relay/relay_codec.h"

namespace server::testing {

RelayTestClient::RelayTestClient(uint16_t port) {
  if (enet_initialize() != 0) throw std::runtime_error("ENet cannot start");
  _host = enet_host_create(nullptr, 1, wire::relay::kChannelCount, 0, 0);
  if (_host == nullptr) throw std::runtime_error("no ENet client host");
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = port;
  // This starts the connection; the handshake is completed by servicing the host in the loop
  // below.
  _peer = enet_host_connect(_host, &address, wire::relay::kChannelCount, 0);
  bool connected = false;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!connected && std::chrono::steady_clock::now() < deadline) {
    ENetEvent event;
    if (enet_host_service(_host, &event, 10) > 0 && event.type == ENET_EVENT_TYPE_CONNECT) connected = true;
  }
  if (!connected) throw std::runtime_error("the relay did not accept the connection");
}

RelayTestClient::~RelayTestClient() {
  // Skipped after Drop, GoSilent or a close by the relay, when there is no link left to end.
  if (_peer != nullptr && !_closedWith) enet_peer_disconnect_now(_peer, 0);
  enet_host_destroy(_host);
}

void RelayTestClient::Send(const wire::relay::Message& message, uint8_t channel) {
  std::string error;
  const auto bytes = wire::relay::RelayCodec::Encode(message, error);
  if (!bytes) throw std::runtime_error("cannot encode: " + error);
  SendBytes(*bytes, channel);
}

void RelayTestClient::SendBytes(std::span<const uint8_t> bytes, uint8_t channel) {
  // State updates may be lost or overtake each other, while messages on other channels are resent
  // until they arrive.
  const enet_uint32 flags = channel == wire::relay::kStateChannel ? ENET_PACKET_FLAG_UNSEQUENCED : ENET_PACKET_FLAG_RELIABLE;
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
  // ENet takes over the packet when the send succeeds; on failure it still belongs to the caller.
  if (enet_peer_send(_peer, channel, packet) != 0) {
    enet_packet_destroy(packet);
    throw std::runtime_error("ENet refused to send");
  }
  // Sends now rather than at the next servicing, which may be much later when a test turns to
  // another client first.
  enet_host_flush(_host);
}

bool RelayTestClient::Greet(const std::string& userId, const std::string& gameVersion, int32_t protocolVersion) {
  Send(wire::relay::Hello{protocolVersion, gameVersion, userId, "Player"});
  // A refusal ends the wait as well as a welcome; the refusal stays kept for the caller.
  PumpUntil([this] {
    return std::any_of(_kept.begin(), _kept.end(), [](const wire::relay::Message& m) {
      return std::holds_alternative<wire::relay::Welcome>(m) || std::holds_alternative<wire::relay::Refused>(m);
    });
  });
  // The wait is already over, so a patience of 0 just looks through the kept messages.
  return Take<wire::relay::Welcome>([](const wire::relay::Welcome&) { return true; }, std::chrono::milliseconds(0))
      .has_value();
}

std::optional<uint32_t> RelayTestClient::WaitForClose() {
  PumpUntil([this] { return _closedWith.has_value(); });
  return _closedWith;
}

void RelayTestClient::Drop() {
  enet_peer_disconnect_now(_peer, 0);
  // A local close brings no disconnect event, so the state is set by hand.
  _closedWith = 0;
}

void RelayTestClient::GoSilent() {
  // Forgets the peer without notifying the other side, unlike the disconnect in Drop.
  enet_peer_reset(_peer);
  _closedWith = 0;
}

void RelayTestClient::Pump(std::chrono::milliseconds time) {
  PumpUntil([] { return false; }, time);
}

void RelayTestClient::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!done() && std::chrono::steady_clock::now() < deadline) ServiceOnce(5);
}

void RelayTestClient::ServiceOnce(uint32_t waitMs) {
  if (_closedWith) return;
  ENetEvent event;
  int got = enet_host_service(_host, &event, waitMs);
  while (got > 0) {
    if (event.type == ENET_EVENT_TYPE_RECEIVE) {
      std::string error;
      auto message = wire::relay::RelayCodec::Decode(std::span(event.packet->data, event.packet->dataLength), error);
      enet_packet_destroy(event.packet);
      if (!message) throw std::runtime_error("the relay sent what its own codec refuses: " + error);
      // Copied first, because the next line moves the message away.
      _everything.push_back(*message);
      _kept.push_back(std::move(*message));
    } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
      _closedWith = event.data;
      return;
    }
    // Fetches events that are already queued without waiting again, so one call handles a whole
    // burst.
    got = enet_host_check_events(_host, &event);
  }
}

}  // namespace server::testing
