#include "platform/net/host_resolver.h"

#include <enet/enet.h>

#include <mutex>
#include <thread>

namespace platform {

std::optional<uint32_t> SystemHostLookup(const std::string& host) {
  ENetAddress address{};
  if (enet_address_set_host(&address, host.c_str()) != 0) return std::nullopt;
  return address.host;
}

struct HostResolver::Answer {
  mutable std::mutex mutex;
  Outcome outcome = Outcome::Pending;
  uint32_t address = 0;
};

HostResolver::HostResolver(const std::string& host, const HostLookup& lookup) : _answer(std::make_shared<Answer>()) {
  // Detached: a look-up cannot be cancelled, and the shared answer outlives whichever side ends first.
  std::thread([answer = _answer, host, lookup] {
    const std::optional<uint32_t> address = lookup(host);
    const std::lock_guard lock(answer->mutex);
    answer->address = address.value_or(0);
    answer->outcome = address ? Outcome::Resolved : Outcome::Failed;
  }).detach();
}

HostResolver::Outcome HostResolver::State() const {
  const std::lock_guard lock(_answer->mutex);
  return _answer->outcome;
}

uint32_t HostResolver::Address() const {
  const std::lock_guard lock(_answer->mutex);
  return _answer->address;
}

}  // namespace platform
