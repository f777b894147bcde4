#pragma once

#include <span>

#include "server/relay/relay_counters.h"
#include "wire/relay/relay_messages.h"

namespace server {

struct Session;

// Encodes relay messages and queues them on their peers' ENet links: room operations and calls on
// the reliable channel (one order per peer), view state unsequenced. A message to many peers is
// encoded once into one packet that ENet shares among them. Sessions that are closing get nothing.
// The relay's thread only.
class Outbox {
 public:
  explicit Outbox(RelayCounters& counters) : _counters(counters) {}

  void Send(Session& session, const wire::relay::Message& message);
  // Every session of `sessions` but `except`.
  void SendAll(std::span<Session* const> sessions, const wire::relay::Message& message,
               const Session* except = nullptr);
  void SendState(std::span<Session* const> sessions, const wire::relay::ViewStates& states,
                 const Session* except);

 private:
  void Fan(std::span<Session* const> sessions, const wire::relay::Message& message, const Session* except,
           bool reliable);

  RelayCounters& _counters;
};

}  // namespace server
