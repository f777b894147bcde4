/*
 * Refills a bucket of tokens by the time passed, spends one per admitted message and, when none is
 * left, tells a plain drop from a flood by counting drops in one-second windows.
 */
#include "server/relay/rate_gate.h"

#include <algorithm>

namespace server {

RateGate::RateGate(double rate, double burst, uint32_t floodDropsPerSecond)
    : _rate(rate), _burst(burst), _floodDrops(floodDropsPerSecond), _tokens(burst) {}

RateGate::Verdict RateGate::Admit(Clock::time_point now) {
  if (_last != Clock::time_point{}) {
    const double seconds = std::chrono::duration<double>(now - _last).count();
    // At 200 a second, 10 ms add 2 tokens; the cap keeps a long pause from saving up more than one
    // burst.
    _tokens = std::min(_burst, _tokens + seconds * _rate);
  }
  _last = now;
  if (_tokens >= 1) {
    _tokens -= 1;
    return Verdict::Pass;
  }
  if (now - _dropSecondStart >= std::chrono::seconds(1)) {
    _dropSecondStart = now;
    _dropsThisSecond = 0;
  }
  // With a limit of 400, the 400th drop in a window is still Drop and the 401st is Flood.
  return ++_dropsThisSecond > _floodDrops ? Verdict::Flood : Verdict::Drop;
}

}  // namespace server
