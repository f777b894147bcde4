#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/app/frame_clock.h"
#include "engine/core/runtime.h"

namespace engine {

// The most frames a run, or one wait inside it, may ask for: over 500 years at 60 frames a second,
// and the frame counter plus one such wait still fits in an int64_t.
inline constexpr int64_t kMaxFrames = 1'000'000'000'000;

// Runs frames until `quitRequested` says so or `maxFrames` have run; returns the frames run.
int64_t RunFrameLoop(Runtime& runtime, FrameClock& clock, std::optional<int64_t> maxFrames,
                     const std::function<bool()>& quitRequested);

}  // namespace engine
