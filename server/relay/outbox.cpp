/*
 * Turns a relay message into bytes and queues them on ENet peers. The public methods differ just
 * in recipients and reliability; Fan does the encoding, the size check, the queueing and the
 * counting. Callers get no result, so a message that cannot be encoded or is too big is logged and
 * dropped.
 */
#include "server/relay/outbox.h"

#include <enet/enet.h>
#include <fmt/format.h>

#include <string>

#include "engine/core/log.h"
#include "server/relay/session.h"
#include "wire/relay/relay_codec.h"
#include "wire/relay/relay_protocol.h"

namespace server {

void Outbox::Send(Session& session, const wire::relay::Message& message) {
  Session* const one[] = {&session};
  Fan(one, message, nullptr, true);
}

void Outbox::SendAll(std::span<Session* const> sessions, const wire::relay::Message& message, const Session* except) {
  Fan(sessions, message, except, true);
}

void Outbox::SendState(std::span<Session* const> sessions, const wire::relay::ViewStates& states,
                       const Session* except) {
  Fan(sessions, states, except, false);
}

void Outbox::Fan(std::span<Session* const> sessions, const wire::relay::Message& message, const Session* except,
                 bool reliable) {
  std::string error;
  const auto bytes = wire::relay::RelayCodec::Encode(message, error);
  if (!bytes || bytes->size() > wire::relay::kMaxServerPacketBytes) {
    // Only checked input reaches here, so this is a fault of the relay's own.
    engine::Log::Error(fmt::format("relay: cannot send {}: {}", wire::relay::MessageKindName(wire::relay::KindOf(message)),
                                   bytes ? fmt::format("{} bytes", bytes->size()) : error));
    return;
  }
  ENetPacket* packet = nullptr;
  uint64_t sent = 0;
  for (Session* session : sessions) {
    // A closing session is skipped, so a last message to it has to be sent before its closing flag
    // is set.
    if (session == except || session->closing) continue;
    // Created at the first session that qualifies, so a call whose recipients are all skipped
    // allocates no packet.
    if (packet == nullptr) {
      packet = enet_packet_create(bytes->data(), bytes->size(),
                                  reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
      if (packet == nullptr) return;
    }
    const uint8_t channel = reliable ? wire::relay::kReliableChannel : wire::relay::kStateChannel;
    // ENet returns 0 and takes a reference when it queues the packet. A failed send takes none, so
    // it is left out of the count and the check below can tell whether the packet was queued at
    // all.
    if (enet_peer_send(session->peer, channel, packet) == 0) ++sent;
  }
  // ENet frees a packet once every peer it was queued on has sent it; one queued nowhere is ours.
  if (packet != nullptr && packet->referenceCount == 0) enet_packet_destroy(packet);
  if (sent > 0) _counters.CountOut(bytes->size(), sent);
}

}  // namespace server
