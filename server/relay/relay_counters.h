#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>

#include "server/relay/tick_histogram.h"
#include "wire/relay/relay_error.h"

namespace server {

// What the relay has done, for operators and tests. Written by the relay's thread, read from any
// thread (relaxed: each figure is exact on its own, not in step with the others).
class RelayCounters {
 public:
  void CountIn(uint64_t bytes);
  // One packet of `bytes` sent to `peers` peers.
  void CountOut(uint64_t bytes, uint64_t peers);
  void CountRefusal(wire::relay::RelayError error);
  void SetGauges(uint64_t connections, uint64_t rooms, uint64_t players);
  // One pass of the worker's loop, from the events it got to the states it sent, not its wait.
  void CountTick(std::chrono::nanoseconds duration) { _ticks.Observe(duration); }

  uint64_t PacketsIn() const { return _packetsIn.load(std::memory_order_relaxed); }
  uint64_t BytesIn() const { return _bytesIn.load(std::memory_order_relaxed); }
  uint64_t PacketsOut() const { return _packetsOut.load(std::memory_order_relaxed); }
  uint64_t BytesOut() const { return _bytesOut.load(std::memory_order_relaxed); }
  uint64_t Connections() const { return _connections.load(std::memory_order_relaxed); }
  uint64_t Rooms() const { return _rooms.load(std::memory_order_relaxed); }
  uint64_t Players() const { return _players.load(std::memory_order_relaxed); }
  uint64_t Refusals(wire::relay::RelayError error) const;
  uint64_t TotalRefusals() const;
  const TickHistogram& Ticks() const { return _ticks; }

 private:
  static constexpr size_t kErrorSlots = static_cast<size_t>(wire::relay::kLastRelayError) + 1;

  std::atomic<uint64_t> _packetsIn{0};
  std::atomic<uint64_t> _bytesIn{0};
  std::atomic<uint64_t> _packetsOut{0};
  std::atomic<uint64_t> _bytesOut{0};
  std::atomic<uint64_t> _connections{0};
  std::atomic<uint64_t> _rooms{0};
  std::atomic<uint64_t> _players{0};
  std::array<std::atomic<uint64_t>, kErrorSlots> _refusals{};
  TickHistogram _ticks;
};

}  // namespace server
