#pragma once

#include <chrono>
#include <cstdint>

namespace server {

// A token bucket over one peer's messages: `rate` a second, up to `burst` at once. Counts the
// messages it drops in the current second so a flood can be told from a busy peer. One thread.
class RateGate {
 public:
  using Clock = std::chrono::steady_clock;

  enum class Verdict { Pass, Drop, Flood };

  RateGate(double rate, double burst, uint32_t floodDropsPerSecond);

  Verdict Admit(Clock::time_point now);

 private:
  double _rate;
  double _burst;
  uint32_t _floodDrops;
  double _tokens;
  Clock::time_point _last{};
  Clock::time_point _dropSecondStart{};
  uint32_t _dropsThisSecond = 0;
};

}  // namespace server
