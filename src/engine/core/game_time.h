#pragma once

#include <cstdint>

namespace engine {

// The clocks of the frame loop, in seconds. Game time is real time times the time scale. In a window
// the real delta comes from the steady clock; headless it is exactly one frame (1/60 s) per frame.
class GameTime {
 public:
  static constexpr double kFrameSeconds = 1.0 / 60.0;
  static constexpr int kMaxFixedStepsPerFrame = 4;

  double Time() const { return _inFixedStep ? _fixedTime : _time; }
  double RealtimeSinceStartup() const { return _realTime; }
  // Inside a fixed step the delta is the fixed step, as physics code expects.
  float DeltaTime() const { return _inFixedStep ? FixedDeltaTime() : static_cast<float>(_delta); }
  float UnscaledDeltaTime() const { return static_cast<float>(_unscaledDelta); }
  float FixedDeltaTime() const { return static_cast<float>(kFrameSeconds); }
  float TimeScale() const { return _timeScale; }
  // Negative scales are clamped to 0 (paused).
  void SetTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }
  int64_t FrameCount() const { return _frameCount; }
  bool InFixedStep() const { return _inFixedStep; }

  // Starts a frame that follows `realDeltaSeconds` of real time; returns how many fixed steps it runs.
  int BeginFrame(double realDeltaSeconds);
  void BeginFixedStep();
  void EndFixedStep();

  // Between frames: real time jumps `realSeconds` ahead and game time as far, scaled, without a frame
  // being run, so a test lets minutes pass at once. Waits that end inside the jump
  // resume in the next frame's task phase, each task once; the next frame's delta stays one frame,
  // and no fixed steps are run for the skipped time. Negative jumps count as 0.
  void Skip(double realSeconds);

 private:
  double _time = 0;
  double _fixedTime = 0;
  double _realTime = 0;
  double _delta = 0;
  double _unscaledDelta = 0;
  double _fixedAccumulator = 0;
  float _timeScale = 1;
  int64_t _frameCount = 0;
  bool _inFixedStep = false;
};

}  // namespace engine
