#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "platform/net/rpc_target.h"
#include "wire/net_value.h"
#include "wire/net_value_traits.h"
#include "wire/relay/relay_protocol.h"

namespace platform {

class MultiplayerService;

// Makes its object known to every peer under one view id, so remote calls find the same object
// everywhere. Scene views get fixed ids below kIdsPerPlayer from the scene builder (the same on
// every peer) and belong to the room, that is to its master client. A network-instantiated view
// gets creator actor × kIdsPerPlayer + a counter and belongs to its creator; its id, owner, group
// and instantiation data are set before Awake of any component of the new object.
//
// Components that can be called register their methods by name with the argument types they expect,
// usually in Awake. A call whose view, name or argument types do not match is dropped with a log line.
// Reaches the MultiplayerService of its runtime; without one nothing is sent and IsMine is false.
// Main thread only.
class NetworkView final : public engine::Component {
 public:
  static constexpr int32_t kIdsPerPlayer = wire::relay::kViewIdsPerActor;
  static constexpr int32_t kRoomOwner = 0;

  using Method = std::function<void(const std::vector<wire::NetValue>& args)>;

  NetworkView() = default;
  explicit NetworkView(int32_t sceneViewId) : _viewId(sceneViewId) {}

  int32_t ViewId() const { return _viewId; }
  // For scene builders; 0 means none (such a view is not reachable).
  void SetViewId(int32_t viewId);
  // kRoomOwner for scene views until someone takes them over.
  int32_t OwnerActor() const { return _ownerActor; }
  // This peer owns the view (the room's views: this peer is the master client).
  bool IsMine() const;
  uint8_t Group() const { return _group; }
  const std::vector<wire::NetValue>& InstantiationData() const { return _instantiationData; }

  // An observed view's pose and velocity go from its owner to the other peers 20 times a second,
  // and are shown there a little behind, smoothed; other views move only by remote calls.
  bool IsObserved() const { return _observed; }
  void SetObserved(bool observed) { _observed = observed; }

  // Takes the view over for this peer; offline at once, online once the server agrees.
  void RequestOwnership();
  void TransferOwnership(int32_t actorNumber);

  // Registers `method` under `name`, called with arguments of the types Args (bool, int32_t, float,
  // std::string, std::vector<int32_t>, std::vector<float>, engine::Vec2, engine::Vec3, wire::NetTable):
  //   view.RegisterRpc<float, engine::Vec2>("Call_Turn_RPC", [this](float s, engine::Vec2 f) {...});
  // False (logged) when the name is taken on this view.
  template <class... Args, class F>
  bool RegisterRpc(std::string name, F method) {
    return RegisterRpcMethod(std::move(name), {wire::NetValueTraits<Args>::kType...},
                             [method = std::move(method)](const std::vector<wire::NetValue>& args) {
                               CallWith<Args...>(method, args, std::index_sequence_for<Args...>{});
                             });
  }
  bool RegisterRpcMethod(std::string name, std::vector<wire::NetValueType> argTypes, Method method);

  // Raises a remote call of `method` on this view on every peer; see RpcTarget for when it runs here.
  void Rpc(std::string_view method, RpcTarget target, std::vector<wire::NetValue> args = {});

  void Awake() override;
  void OnDestroy() override;

 private:
  friend class MultiplayerService;

  struct Registered {
    std::vector<wire::NetValueType> argTypes;
    Method method;
  };

  template <class... Args, class F, size_t... I>
  static void CallWith(const F& method, [[maybe_unused]] const std::vector<wire::NetValue>& args,
                       std::index_sequence<I...>) {
    method(wire::NetValueTraits<Args>::Get(args[I])...);
  }

  // Runs a call that reached this view, raised here or arriving.
  void Receive(std::string_view method, const std::vector<wire::NetValue>& args) const;
  MultiplayerService* Service() const;

  int32_t _viewId = 0;
  int32_t _ownerActor = kRoomOwner;
  uint8_t _group = 0;
  bool _observed = false;
  std::vector<wire::NetValue> _instantiationData;
  std::unordered_map<std::string, Registered> _methods;
};

}  // namespace platform
