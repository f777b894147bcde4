#include "engine/input/sdl_event_pump.h"

#include <SDL.h>

#include "engine/core/runtime.h"
#include "engine/input/input.h"

namespace engine {

SdlEventPump::SdlEventPump(Runtime& runtime) : _runtime(runtime) {
  _runtime.SetService<PlatformSignals>(&_signals);
  _runtime.SetService<SdlEventPump>(this);
  _runtime.AddSystem(*this);
}

SdlEventPump::~SdlEventPump() {
  _runtime.RemoveSystem(*this);
  if (_runtime.Service<PlatformSignals>() == &_signals) _runtime.SetService<PlatformSignals>(nullptr);
  if (_runtime.Service<SdlEventPump>() == this) _runtime.SetService<SdlEventPump>(nullptr);
}

void SdlEventPump::BeginFrame() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) Dispatch(event);
}

void SdlEventPump::Dispatch(const SDL_Event& event) {
  if (Input* input = _runtime.Service<Input>()) input->HandleSdlEvent(event);
  switch (event.type) {
    case SDL_QUIT:
      _signals.QuitRequested.Invoke();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      UpdatePause(_background, true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      UpdatePause(_background, false);
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(event.window);
      break;
    default:
      break;
  }
}

void SdlEventPump::HandleWindowEvent(const SDL_WindowEvent& window) {
  switch (window.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
      UpdatePause(_minimised, true);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      UpdatePause(_minimised, false);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      UpdatePause(_focused, false);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      UpdatePause(_focused, true);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      _signals.WindowResized.Invoke(window.data1, window.data2);
      break;
    default:
      break;
  }
}

void SdlEventPump::UpdatePause(bool& flag, bool value) {
  const bool before = Paused();
  flag = value;
  if (Paused() == before) return;
  // Whatever is let go while the app is away sends no release here: let go of it all now.
  if (Paused()) {
    if (Input* input = _runtime.Service<Input>()) input->CancelAll();
  }
  _signals.PauseChanged.Invoke(Paused());
}

}  // namespace engine
