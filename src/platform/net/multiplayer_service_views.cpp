// The view side of MultiplayerService: the view registry, remote calls, ownership and network
// instantiation.
#include <spdlog/fmt/fmt.h>

#include <chrono>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "platform/net/multiplayer_service.h"
#include "platform/net/network_view.h"

namespace platform {
namespace {

// View state is stamped and shown by the wall clock: both peers' frames run in real time.
double SteadyNowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

NetworkView* MultiplayerService::FindView(int32_t viewId) const {
  const auto it = _views.find(viewId);
  return it == _views.end() ? nullptr : it->second.Get();
}

void MultiplayerService::RegisterView(NetworkView& view) {
  if (view.ViewId() == 0) return;
  engine::Ref<NetworkView>& slot = _views[view.ViewId()];
  NetworkView* holder = slot.Get();
  if (holder && holder != &view) {
    engine::Log::Error(fmt::format("Network view id {} of '{}' is taken by '{}'; remote calls reach only the first",
                                   view.ViewId(), view.Object().Name(), holder->Object().Name()));
    return;
  }
  slot = engine::Ref<NetworkView>(&view);
}

void MultiplayerService::UnregisterView(const NetworkView& view) {
  const auto it = _views.find(view.ViewId());
  if (it == _views.end()) return;
  NetworkView* holder = it->second.Get();
  if (!holder || holder == &view) _views.erase(it);
}

std::optional<std::string> MultiplayerService::SendBlocker(const NetworkView& view) const {
  if (view.ViewId() == 0) return fmt::format("the view of '{}' has no id", view.Object().Name());
  if (_offlineMode || InRoom()) return std::nullopt;
  return fmt::format("not in a room ({})", ClientStateName(_state));
}

bool MultiplayerService::CanSend(const NetworkView& view, std::string_view what) const {
  const std::optional<std::string> why = SendBlocker(view);
  if (why) engine::Log::Warning(fmt::format("{} dropped: {}", what, *why));
  return !why;
}

void MultiplayerService::RaiseRpc(const NetworkView& view, std::string_view method, RpcTarget target,
                                  std::vector<wire::NetValue> args) {
  if (_aloneAfterLoss && view.ViewId() != 0) {
    DispatchRpc(RpcMessage{view.ViewId(), std::string(method), std::move(args), _local.actorNumber});
    return;
  }
  // The ball steers by remote calls every step: nothing is formatted unless one is dropped.
  if (const std::optional<std::string> why = SendBlocker(view)) {
    engine::Log::Warning(fmt::format("Remote call '{}' dropped: {}", method, *why));
    return;
  }
  RpcMessage message{view.ViewId(), std::string(method), std::move(args), _local.actorNumber};
  if (target == RpcTarget::All) DispatchRpc(message);
  _active->SendRpc(message, target);
}

void MultiplayerService::DispatchRpc(const RpcMessage& message) const {
  const NetworkView* view = FindView(message.viewId);
  if (!view) {
    engine::Log::Warning(
        fmt::format("Remote call '{}' dropped: no network view with id {}", message.method, message.viewId));
    return;
  }
  view->Receive(message.method, message.args);
}

void MultiplayerService::OnBackendRpc(const RpcMessage& message) {
  Arrive([this, message] { DispatchRpc(message); });
}

void MultiplayerService::RequestOwnership(const NetworkView& view) {
  if (CanSend(view, "Ownership request")) _active->RequestOwnership(view.ViewId(), _local.actorNumber);
}

void MultiplayerService::TransferOwnership(const NetworkView& view, int32_t actorNumber) {
  if (CanSend(view, "Ownership transfer")) _active->TransferOwnership(view.ViewId(), actorNumber);
}

void MultiplayerService::OnBackendOwnerChanged(int32_t viewId, int32_t ownerActor) {
  Arrive([this, viewId, ownerActor] {
    if (NetworkView* view = FindView(viewId)) view->_ownerActor = ownerActor;
  });
}

void MultiplayerService::OnBackendViewStates(const wire::relay::ViewStates& states) {
  Arrive([this, states] { _viewStates.Receive(states, SteadyNowMs()); });
}

void MultiplayerService::SyncViewStates() {
  if (!InOnlineRoom() || _active == nullptr) {
    _viewStates.Clear();
    return;
  }
  const double now = SteadyNowMs();
  std::vector<const NetworkView*> owned;
  for (const auto& [id, ref] : _views) {
    const NetworkView* view = ref.Get();
    if (view != nullptr && view->IsObserved() && view->IsMine()) owned.push_back(view);
  }
  if (auto batch = _viewStates.Collect(now, owned)) _active->SendViewStates(*batch);
  _viewStates.Show(now, [this](int32_t viewId) { return FindView(viewId); });
}

void MultiplayerService::RegisterTemplate(std::string name, engine::ObjectTemplate objectTemplate) {
  _templates.insert_or_assign(std::move(name), std::move(objectTemplate));
}

engine::GameObject* MultiplayerService::Instantiate(std::string_view templateName, engine::Vec3 position,
                                                    engine::Vec3 eulerDegrees, uint8_t group,
                                                    std::vector<wire::NetValue> data) {
  if (!InRoom()) {
    engine::Log::Warning(fmt::format("Network instantiation of '{}' refused: not in a room", templateName));
    return nullptr;
  }
  const auto it = _templates.find(std::string(templateName));
  if (it == _templates.end()) {
    engine::Log::Warning(fmt::format("Network instantiation of '{}' refused: no template of that name", templateName));
    return nullptr;
  }
  InstantiateMessage message{std::string(templateName), position, eulerDegrees, group, std::move(data),
                             _local.actorNumber, {}};
  engine::GameObject* object = Build(it->second, message, true);
  if (object) _active->SendInstantiate(message);
  return object;
}

void MultiplayerService::OnBackendInstantiate(const InstantiateMessage& message) {
  Arrive([this, message = message]() mutable {
    // Back in a kept slot, the room tells this peer again of what it built before the drop.
    if (!message.viewIds.empty() && FindView(message.viewIds.front()) != nullptr) {
      engine::Log::Debug(fmt::format("Network instantiation of '{}' as view {} skipped: already here",
                                     message.templateName, message.viewIds.front()));
      return;
    }
    const auto it = _templates.find(message.templateName);
    if (it == _templates.end()) {
      engine::Log::Warning(
          fmt::format("Network instantiation from actor {} dropped: no template '{}'", message.creatorActor,
                      message.templateName));
      return;
    }
    Build(it->second, message, false);
  });
}

engine::GameObject* MultiplayerService::Build(const engine::ObjectTemplate& objectTemplate,
                                              InstantiateMessage& message, bool allocateIds) {
  // The ids are given inside the template's construction, so Awake of the new components sees them.
  const engine::ObjectTemplate withIds = [&](engine::Scene& scene, engine::Transform* parent) -> engine::GameObject& {
    engine::GameObject& root = objectTemplate(scene, parent);
    GiveIds(root, message, allocateIds);
    return root;
  };
  engine::GameObject* object = nullptr;
  engine::GuardStep(fmt::format("Network instantiation of '{}'", message.templateName),
                    [&] { object = &_runtime.Instantiate(withIds, message.position, message.eulerDegrees); });
  return object;
}

void MultiplayerService::GiveIds(engine::GameObject& root, InstantiateMessage& message, bool allocateIds) {
  const std::vector<NetworkView*> views = root.GetComponentsInChildren<NetworkView>(true);
  if (!allocateIds && views.size() != message.viewIds.size()) {
    engine::Log::Warning(fmt::format("Network instantiation of '{}': {} view ids for {} views", message.templateName,
                                     message.viewIds.size(), views.size()));
  }
  for (size_t i = 0; i < views.size(); ++i) {
    NetworkView& view = *views[i];
    int32_t id = 0;
    if (allocateIds) {
      id = AllocateViewId(message.creatorActor);
      message.viewIds.push_back(id);
    } else if (i < message.viewIds.size()) {
      id = message.viewIds[i];
    }
    view._ownerActor = message.creatorActor;
    view._group = message.group;
    view._instantiationData = message.data;
    view.SetViewId(id);
  }
}

int32_t MultiplayerService::AllocateViewId(int32_t actor) {
  constexpr int32_t kSubIds = NetworkView::kIdsPerPlayer - 1;
  if (actor < 1 || actor > std::numeric_limits<int32_t>::max() / NetworkView::kIdsPerPlayer - 1) {
    engine::Log::Error(fmt::format("Network view ids: actor {} cannot own views", actor));
    return 0;
  }
  for (int32_t tries = 0; tries < kSubIds; ++tries) {
    _lastViewSubId = _lastViewSubId % kSubIds + 1;
    const int32_t id = actor * NetworkView::kIdsPerPlayer + _lastViewSubId;
    if (!FindView(id)) return id;
  }
  engine::Log::Error(fmt::format("Network view ids: all {} ids of actor {} are in use", kSubIds, actor));
  return 0;
}

}  // namespace platform
