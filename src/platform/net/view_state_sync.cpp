#include "platform/net/view_state_sync.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody_2d.h"
#include "platform/net/network_view.h"

namespace platform {

std::optional<wire::relay::ViewStates> ViewStateSync::Collect(double nowMs,
                                                              const std::vector<const NetworkView*>& owned) {
  if (owned.empty() || (_lastSentMs && nowMs - *_lastSentMs < kSendIntervalMs)) return std::nullopt;
  _lastSentMs = nowMs;
  wire::relay::ViewStates batch;
  // The sender's own clock; receivers only compare its values with one another.
  batch.sentAtMs = static_cast<int32_t>(std::fmod(nowMs, 2147483647.0));
  for (const NetworkView* view : owned) batch.views.push_back(Read(*view));
  return batch;
}

void ViewStateSync::Receive(const wire::relay::ViewStates& states, double nowMs) {
  for (const wire::relay::ViewState& state : states.views) _buffers[state.viewId].Push(states.sentAtMs, nowMs, state);
}

void ViewStateSync::Show(double nowMs, const std::function<NetworkView*(int32_t viewId)>& find) const {
  for (const auto& [viewId, buffer] : _buffers) {
    NetworkView* view = find(viewId);
    if (view == nullptr || view->IsMine()) continue;
    if (const auto state = buffer.Sample(nowMs)) Put(*view, *state);
  }
}

void ViewStateSync::Clear() {
  _buffers.clear();
  _lastSentMs.reset();
}

wire::relay::ViewState ViewStateSync::Read(const NetworkView& view) {
  wire::relay::ViewState state;
  state.viewId = view.ViewId();
  const engine::Transform& transform = view.GetTransform();
  const engine::Vec3 position = transform.Position();
  state.position = {position.x, position.y};
  state.rotation = transform.WorldAngle();
  if (const auto* body = view.Object().GetComponent<engine::Rigidbody2D>()) state.velocity = body->Velocity();
  return state;
}

void ViewStateSync::Put(NetworkView& view, const wire::relay::ViewState& state) {
  engine::Transform& transform = view.GetTransform();
  transform.SetPosition({state.position.x, state.position.y, transform.Position().z});
  // The shared objects are not rotated by their parents, so their own angle is the world's.
  const engine::Vec3 euler = transform.LocalEulerAngles();
  transform.SetLocalEulerAngles({euler.x, euler.y, state.rotation});
  if (auto* body = view.Object().GetComponent<engine::Rigidbody2D>()) body->SetVelocity(state.velocity);
}

}  // namespace platform
