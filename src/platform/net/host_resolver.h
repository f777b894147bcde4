#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// Looks a host name up and answers with its IPv4 address in network byte order, as ENet keeps it;
// nothing when the name is unknown. May block for as long as the name servers take.
using HostLookup = std::function<std::optional<uint32_t>(const std::string& host)>;

// The system's own look-up (an address literal needs no name server).
std::optional<uint32_t> SystemHostLookup(const std::string& host);

// Runs a look-up on a thread of its own, so that a slow or missing name server never holds up a
// frame; the owner asks at the start of each frame whether the answer is there. A resolver dropped
// before its answer leaves the look-up to finish unseen.
class HostResolver {
 public:
  enum class Outcome { Pending, Resolved, Failed };

  HostResolver(const std::string& host, const HostLookup& lookup);
  HostResolver(const HostResolver&) = delete;
  HostResolver& operator=(const HostResolver&) = delete;

  Outcome State() const;
  // Meaningful once State() is Resolved.
  uint32_t Address() const;

 private:
  struct Answer;
  std::shared_ptr<Answer> _answer;
};

}  // namespace platform
