#pragma once

#include <SDL_events.h>

#include <bitset>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/input/key_code.h"
#include "engine/input/touch.h"

namespace engine {

class Runtime;

// Touches and keys as the game reads them during a frame. Events (from SDL or injected by scripted
// runs and tests, one path for both) queue up between frames and are applied in BeginFrame, in
// arrival order. A touch or key never skips a phase: a finger that goes down and up before a frame
// starts shows Began in one frame and Ended in the next (the rest of the queue waits with it, so the
// order stays intact); likewise a key's down and up land in consecutive frames.
//
// Registers itself as the Runtime's Input service and as a system for its lifetime; make it after the
// SdlEventPump and before the UiSystem, so each frame sees the events that arrived before it.
// Main thread only.
class Input : public EngineSystem {
 public:
  explicit Input(Runtime& runtime);
  ~Input() override;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // The output size in pixels that SDL's y-down coordinates are flipped against (540 x 960 until set).
  // SDL mouse and key events come in logical output pixels when the back end sets a logical size.
  void SetOutputSize(int32_t width, int32_t height);
  int32_t OutputWidth() const { return _outputWidth; }
  int32_t OutputHeight() const { return _outputHeight; }

  // Mouse (left button, finger 0), touch-screen, keyboard and pointer-leave events; anything else is
  // ignored (the SdlEventPump cancels everything when the app goes away).
  void HandleSdlEvent(const SDL_Event& event);

  // Scripted input, positions in output pixels with origin bottom-left. A move or up for a finger that
  // is not down, a down for a finger already down, a key up for a key that is not held and a key down
  // for a held key are ignored.
  void InjectTouchDown(int32_t fingerId, Vec2 pixelPosition);
  void InjectTouchMove(int32_t fingerId, Vec2 pixelPosition);
  void InjectTouchUp(int32_t fingerId, Vec2 pixelPosition);
  void InjectKeyDown(KeyCode key);
  void InjectKeyUp(KeyCode key);
  // Queues the loss of the pointer and keyboard (the app lost focus, was minimised or went to the
  // background): every finger down then ends as Canceled and every held key goes up.
  void CancelAll();

  // This frame's touches, in the order the fingers went down.
  int32_t TouchCount() const { return static_cast<int32_t>(_touches.size()); }
  // Throws std::out_of_range for an index outside 0..TouchCount()-1.
  const Touch& GetTouch(int32_t index) const;
  std::span<const Touch> Touches() const { return _touches; }

  bool GetKey(KeyCode key) const;      // held in this frame
  bool GetKeyDown(KeyCode key) const;  // went down in this frame
  bool GetKeyUp(KeyCode key) const;    // went up in this frame
  bool AnyKeyDown() const { return _down.any(); }

  // Where the mouse hovers over the output (output pixels, y up), for hover highlights; empty when
  // the mouse is outside the window or has not moved yet.
  std::optional<Vec2> MousePosition() const { return _mousePosition; }

  void BeginFrame() override;

 private:
  enum class EventKind : uint8_t { TouchDown, TouchMove, TouchUp, KeyDown, KeyUp, CancelAll, Hover, Leave };
  struct QueuedEvent {
    EventKind kind;
    int32_t fingerId = 0;
    Vec2 position;
    KeyCode key = KeyCode::None;
  };

  void Enqueue(QueuedEvent event);
  void AdvancePhases();
  // False when applying the event now would hide a phase; it then waits for the next frame.
  bool Apply(const QueuedEvent& event);
  bool ApplyTouch(const QueuedEvent& event);
  bool ApplyKey(const QueuedEvent& event);
  bool ApplyCancelAll();
  Touch* FindTouch(int32_t fingerId);
  Vec2 FromSdlPixels(float x, float y) const;
  void HandleMouse(const SDL_Event& event);
  void HandleFinger(const SDL_TouchFingerEvent& finger, uint32_t type);
  int32_t AllocateFingerId(SDL_FingerID sdlFinger);

  Runtime& _runtime;
  int32_t _outputWidth = 540;
  int32_t _outputHeight = 960;
  std::deque<QueuedEvent> _queue;
  std::vector<Touch> _touches;
  std::bitset<kKeyCodeCount> _held;
  std::bitset<kKeyCodeCount> _down;
  std::bitset<kKeyCodeCount> _up;
  std::optional<Vec2> _mousePosition;
  std::unordered_map<SDL_FingerID, int32_t> _sdlFingers;
};

}  // namespace engine
