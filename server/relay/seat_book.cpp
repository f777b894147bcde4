#include "server/relay/seat_book.h"

#include "server/relay/secret_token.h"

namespace server {

std::string SeatBook::Offer(Seat seat) {
  std::string token = NewSecretToken();
  const std::lock_guard lock(_mutex);
  _seats.insert_or_assign(token, std::move(seat));
  return token;
}

std::optional<Seat> SeatBook::Take(const std::string& token, size_t worker, Clock::time_point now) {
  const std::lock_guard lock(_mutex);
  const auto found = _seats.find(token);
  if (found == _seats.end() || found->second.worker != worker || found->second.expires <= now) return std::nullopt;
  Seat seat = std::move(found->second);
  _seats.erase(found);
  return seat;
}

std::vector<Seat> SeatBook::Expire(Clock::time_point now) {
  const std::lock_guard lock(_mutex);
  std::vector<Seat> expired;
  for (auto it = _seats.begin(); it != _seats.end();) {
    if (it->second.expires <= now) {
      expired.push_back(std::move(it->second));
      it = _seats.erase(it);
    } else {
      ++it;
    }
  }
  return expired;
}

}  // namespace server
