#pragma once

#include <SDL_events.h>

#include "engine/core/engine_system.h"
#include "engine/input/platform_signals.h"

namespace engine {

class Runtime;

// Drains SDL's event queue at the start of every frame (only while SDL's video subsystem is up, so a
// headless run without a window polls nothing), hands every event to the Input service, if there is
// one, and raises the platform signals. Registers itself as a system and as a service (scripted runs
// hand it window events), and its PlatformSignals as a service, for its lifetime; make it before Input, so that Input applies the events in the same frame.
// Main thread only.
class SdlEventPump : public EngineSystem {
 public:
  explicit SdlEventPump(Runtime& runtime);
  ~SdlEventPump() override;
  SdlEventPump(const SdlEventPump&) = delete;
  SdlEventPump& operator=(const SdlEventPump&) = delete;

  PlatformSignals& Signals() { return _signals; }
  // Minimised, in the background or without focus.
  bool Paused() const { return _minimised || _background || !_focused; }

  void BeginFrame() override;
  // One event as BeginFrame handles it; also the way in for events that a scripted run makes up.
  void Dispatch(const SDL_Event& event);

 private:
  void HandleWindowEvent(const SDL_WindowEvent& window);
  void UpdatePause(bool& flag, bool value);

  Runtime& _runtime;
  PlatformSignals _signals;
  bool _minimised = false;
  bool _background = false;
  bool _focused = true;
};

}  // namespace engine
