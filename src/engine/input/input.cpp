#include "engine/input/input.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/runtime.h"
#include "engine/input/sdl_key_map.h"

namespace engine {
namespace {

bool IsDown(TouchPhase phase) { return phase != TouchPhase::Ended && phase != TouchPhase::Canceled; }

size_t Index(KeyCode key) { return static_cast<size_t>(key); }

}  // namespace

Input::Input(Runtime& runtime) : _runtime(runtime) {
  _runtime.SetService<Input>(this);
  _runtime.AddSystem(*this);
}

Input::~Input() {
  _runtime.RemoveSystem(*this);
  if (_runtime.Service<Input>() == this) _runtime.SetService<Input>(nullptr);
}

void Input::SetOutputSize(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) throw std::invalid_argument("Input output size must be positive");
  _outputWidth = width;
  _outputHeight = height;
}

void Input::InjectTouchDown(int32_t fingerId, Vec2 pixelPosition) {
  Enqueue({EventKind::TouchDown, fingerId, pixelPosition});
}
void Input::InjectTouchMove(int32_t fingerId, Vec2 pixelPosition) {
  Enqueue({EventKind::TouchMove, fingerId, pixelPosition});
}
void Input::InjectTouchUp(int32_t fingerId, Vec2 pixelPosition) {
  Enqueue({EventKind::TouchUp, fingerId, pixelPosition});
}
void Input::InjectKeyDown(KeyCode key) { Enqueue({EventKind::KeyDown, 0, {}, key}); }
void Input::InjectKeyUp(KeyCode key) { Enqueue({EventKind::KeyUp, 0, {}, key}); }
void Input::CancelAll() { Enqueue({EventKind::CancelAll, 0, {}}); }

void Input::Enqueue(QueuedEvent event) {
  if ((event.kind == EventKind::KeyDown || event.kind == EventKind::KeyUp) &&
      (event.key == KeyCode::None || Index(event.key) >= kKeyCodeCount)) {
    return;
  }
  _queue.push_back(event);
}

const Touch& Input::GetTouch(int32_t index) const {
  if (index < 0 || index >= TouchCount()) throw std::out_of_range("Input::GetTouch index out of range");
  return _touches[static_cast<size_t>(index)];
}

bool Input::GetKey(KeyCode key) const { return Index(key) < kKeyCodeCount && _held[Index(key)]; }
bool Input::GetKeyDown(KeyCode key) const { return Index(key) < kKeyCodeCount && _down[Index(key)]; }
bool Input::GetKeyUp(KeyCode key) const { return Index(key) < kKeyCodeCount && _up[Index(key)]; }

void Input::BeginFrame() {
  AdvancePhases();
  while (!_queue.empty() && Apply(_queue.front())) _queue.pop_front();
}

void Input::AdvancePhases() {
  std::erase_if(_touches, [](const Touch& touch) { return !IsDown(touch.phase); });
  for (Touch& touch : _touches) {
    touch.phase = TouchPhase::Stationary;
    touch.deltaPosition = {};
  }
  _down.reset();
  _up.reset();
}

bool Input::Apply(const QueuedEvent& event) {
  switch (event.kind) {
    case EventKind::TouchDown:
    case EventKind::TouchMove:
    case EventKind::TouchUp:
      return ApplyTouch(event);
    case EventKind::KeyDown:
    case EventKind::KeyUp:
      return ApplyKey(event);
    case EventKind::CancelAll:
      return ApplyCancelAll();
    case EventKind::Hover:
      _mousePosition = event.position;
      return true;
    case EventKind::Leave:
      _mousePosition.reset();
      return true;
  }
  return true;
}

Touch* Input::FindTouch(int32_t fingerId) {
  const auto it = std::find_if(_touches.begin(), _touches.end(),
                               [fingerId](const Touch& touch) { return touch.fingerId == fingerId; });
  return it == _touches.end() ? nullptr : &*it;
}

bool Input::ApplyTouch(const QueuedEvent& event) {
  Touch* touch = FindTouch(event.fingerId);
  if (event.kind == EventKind::TouchDown && !touch) {
    _touches.push_back({event.fingerId, event.position, {}, TouchPhase::Began});
    return true;
  }
  if (!touch) return true;  // a move or lift of a finger that is not down
  if (!IsDown(touch->phase)) return event.kind != EventKind::TouchDown;  // lifted this frame: a new down waits
  if (event.kind == EventKind::TouchUp && touch->phase == TouchPhase::Began) return false;
  touch->deltaPosition += event.position - touch->position;
  touch->position = event.position;
  if (event.kind == EventKind::TouchUp) {
    touch->phase = TouchPhase::Ended;
  } else if (touch->phase != TouchPhase::Began && touch->deltaPosition != Vec2{}) {
    touch->phase = TouchPhase::Moved;
  }
  return true;
}

bool Input::ApplyKey(const QueuedEvent& event) {
  const size_t key = Index(event.key);
  if (event.kind == EventKind::KeyDown) {
    if (_up[key]) return false;
    if (!_held[key]) _held[key] = _down[key] = true;
    return true;
  }
  if (_down[key]) return false;
  if (_held[key]) {
    _held[key] = false;
    _up[key] = true;
  }
  return true;
}

bool Input::ApplyCancelAll() {
  const bool fresh = (_down.any()) ||
                     std::any_of(_touches.begin(), _touches.end(),
                                 [](const Touch& touch) { return touch.phase == TouchPhase::Began; });
  if (fresh) return false;
  for (Touch& touch : _touches) {
    if (IsDown(touch.phase)) touch.phase = TouchPhase::Canceled;
  }
  _up |= _held;
  _held.reset();
  return true;
}

Vec2 Input::FromSdlPixels(float x, float y) const { return {x, static_cast<float>(_outputHeight) - y}; }

void Input::HandleSdlEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
      HandleMouse(event);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      HandleFinger(event.tfinger, event.type);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (event.key.repeat) break;
      if (const auto key = KeyCodeFromSdlScancode(event.key.keysym.scancode)) {
        Enqueue({event.type == SDL_KEYDOWN ? EventKind::KeyDown : EventKind::KeyUp, 0, {}, *key});
      }
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) Enqueue({EventKind::Leave, 0, {}});
      break;
    default:
      break;
  }
}

void Input::HandleMouse(const SDL_Event& event) {
  // Touch screens also make SDL emulate a mouse; those fingers arrive as finger events already.
  if (event.type == SDL_MOUSEMOTION) {
    if (event.motion.which == SDL_TOUCH_MOUSEID) return;
    const Vec2 at = FromSdlPixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
    Enqueue({EventKind::Hover, 0, at});
    if (event.motion.state & SDL_BUTTON_LMASK) Enqueue({EventKind::TouchMove, 0, at});
    return;
  }
  if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
  const Vec2 at = FromSdlPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
  Enqueue({event.type == SDL_MOUSEBUTTONDOWN ? EventKind::TouchDown : EventKind::TouchUp, 0, at});
}

void Input::HandleFinger(const SDL_TouchFingerEvent& finger, uint32_t type) {
  // SDL gives 0..1 of the (logical) output, y down.
  const Vec2 at{finger.x * static_cast<float>(_outputWidth), (1.0f - finger.y) * static_cast<float>(_outputHeight)};
  if (type == SDL_FINGERDOWN) {
    Enqueue({EventKind::TouchDown, AllocateFingerId(finger.fingerId), at});
    return;
  }
  const auto it = _sdlFingers.find(finger.fingerId);
  if (it == _sdlFingers.end()) return;
  Enqueue({type == SDL_FINGERUP ? EventKind::TouchUp : EventKind::TouchMove, it->second, at});
  if (type == SDL_FINGERUP) _sdlFingers.erase(it);
}

int32_t Input::AllocateFingerId(SDL_FingerID sdlFinger) {
  if (const auto it = _sdlFingers.find(sdlFinger); it != _sdlFingers.end()) return it->second;
  int32_t id = 1;
  while (std::any_of(_sdlFingers.begin(), _sdlFingers.end(), [id](const auto& entry) { return entry.second == id; })) {
    ++id;
  }
  _sdlFingers.emplace(sdlFinger, id);
  return id;
}

}  // namespace engine
