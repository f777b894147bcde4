#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "wire/relay/relay_messages.h"

namespace server {

// A place in a room that a client was offered on another worker: what it asked for, kept until it
// connects there and takes it with its token.
struct Seat {
  size_t worker = 0;
  bool creating = false;
  wire::relay::CreateRoom create;  // when creating
  wire::relay::JoinRoom join;      // when joining
  std::chrono::steady_clock::time_point expires{};
};

// The seats offered and not yet taken, shared by the relay's workers; any thread.
class SeatBook {
 public:
  using Clock = std::chrono::steady_clock;

  // Keeps `seat` and returns its one-time token.
  std::string Offer(Seat seat);
  // The seat of `token` if it was offered on `worker` and has not expired; it is gone afterwards.
  std::optional<Seat> Take(const std::string& token, size_t worker, Clock::time_point now);
  // Drops the expired seats and returns them (their reserved room names are to be released).
  std::vector<Seat> Expire(Clock::time_point now);

 private:
  std::mutex _mutex;
  std::map<std::string, Seat> _seats;
};

}  // namespace server
