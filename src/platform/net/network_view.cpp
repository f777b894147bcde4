#include "platform/net/network_view.h"

#include <spdlog/fmt/fmt.h>

#include "engine/core/game_object.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "platform/net/multiplayer_service.h"

namespace platform {
namespace {

std::string TypeList(const std::vector<wire::NetValueType>& types) {
  std::string text;
  for (wire::NetValueType type : types) {
    if (!text.empty()) text += ", ";
    text += wire::NetValueTypeName(type);
  }
  return "(" + text + ")";
}

std::vector<wire::NetValueType> TypesOf(const std::vector<wire::NetValue>& args) {
  std::vector<wire::NetValueType> types;
  types.reserve(args.size());
  for (const wire::NetValue& arg : args) types.push_back(arg.Type());
  return types;
}

}  // namespace

MultiplayerService* NetworkView::Service() const { return GetRuntime().Service<MultiplayerService>(); }

void NetworkView::SetViewId(int32_t viewId) {
  MultiplayerService* net = Service();
  if (net) net->UnregisterView(*this);
  _viewId = viewId;
  if (net) net->RegisterView(*this);
}

bool NetworkView::IsMine() const {
  const MultiplayerService* net = Service();
  if (!net) return false;
  return _ownerActor == net->LocalPlayer().actorNumber || (_ownerActor == kRoomOwner && net->IsMasterClient());
}

void NetworkView::RequestOwnership() {
  if (MultiplayerService* net = Service()) net->RequestOwnership(*this);
}

void NetworkView::TransferOwnership(int32_t actorNumber) {
  if (MultiplayerService* net = Service()) net->TransferOwnership(*this, actorNumber);
}

bool NetworkView::RegisterRpcMethod(std::string name, std::vector<wire::NetValueType> argTypes, Method method) {
  if (_methods.contains(name)) {
    engine::Log::Warning(fmt::format("Network view {} of '{}': remote call '{}' is registered already; kept the first",
                                     _viewId, Object().Name(), name));
    return false;
  }
  _methods.emplace(std::move(name), Registered{std::move(argTypes), std::move(method)});
  return true;
}

void NetworkView::Rpc(std::string_view method, RpcTarget target, std::vector<wire::NetValue> args) {
  MultiplayerService* net = Service();
  if (!net) {
    engine::Log::Warning(fmt::format("Remote call '{}' dropped: no multiplayer service", method));
    return;
  }
  net->RaiseRpc(*this, method, target, std::move(args));
}

void NetworkView::Receive(std::string_view method, const std::vector<wire::NetValue>& args) const {
  const auto it = _methods.find(std::string(method));
  if (it == _methods.end()) {
    engine::Log::Warning(fmt::format("Remote call '{}' dropped: view {} of '{}' has no method of that name", method,
                                     _viewId, Object().Name()));
    return;
  }
  const std::vector<wire::NetValueType> got = TypesOf(args);
  if (got != it->second.argTypes) {
    engine::Log::Warning(fmt::format("Remote call '{}' dropped: view {} expects {}, got {}", method, _viewId,
                                     TypeList(it->second.argTypes), TypeList(got)));
    return;
  }
  // A copy: the method may register others on this view while it runs.
  const Method call = it->second.method;
  try {
    call(args);
  } catch (...) {
    // Named only on failure: calls arrive every step.
    engine::LogStepFailure(fmt::format("Remote call '{}' on view {}", method, _viewId), std::current_exception());
  }
}

void NetworkView::Awake() {
  if (MultiplayerService* net = Service()) net->RegisterView(*this);
}

void NetworkView::OnDestroy() {
  if (MultiplayerService* net = Service()) net->UnregisterView(*this);
}

}  // namespace platform
