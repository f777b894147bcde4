#include "engine/core/game_time.h"

#include <algorithm>

namespace engine {

int GameTime::BeginFrame(double realDeltaSeconds) {
  realDeltaSeconds = std::max(0.0, realDeltaSeconds);
  ++_frameCount;
  _unscaledDelta = realDeltaSeconds;
  _realTime += realDeltaSeconds;
  _delta = realDeltaSeconds * _timeScale;
  _time += _delta;
  _fixedAccumulator += _delta;
  // The tolerance absorbs rounding so that a frame of exactly 1/60 s always runs one step.
  constexpr double kTolerance = 1e-9;
  int steps = 0;
  while (_fixedAccumulator + kTolerance >= kFrameSeconds && steps < kMaxFixedStepsPerFrame) {
    _fixedAccumulator -= kFrameSeconds;
    ++steps;
  }
  // A slow frame drops the steps it could not run rather than spiralling.
  if (steps == kMaxFixedStepsPerFrame) _fixedAccumulator = std::min(_fixedAccumulator, kFrameSeconds);
  _fixedAccumulator = std::max(0.0, _fixedAccumulator);
  return steps;
}

void GameTime::Skip(double realSeconds) {
  realSeconds = std::max(0.0, realSeconds);
  _realTime += realSeconds;
  const double scaled = realSeconds * _timeScale;
  _time += scaled;
  // Fixed time moves with it, so Time() reads the same inside and outside the steps that follow.
  _fixedTime += scaled;
}

void GameTime::BeginFixedStep() {
  _fixedTime += kFrameSeconds;
  _inFixedStep = true;
}

void GameTime::EndFixedStep() { _inFixedStep = false; }

}  // namespace engine
