#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/net/view_state_buffer.h"
#include "wire/relay/relay_messages.h"

namespace platform {

class NetworkView;

// View state between the peers of a room: this peer's observed views go out together, one batch
// per tick, and the other peers' observed views are shown from their buffered states. Main thread.
class ViewStateSync {
 public:
  static constexpr double kSendIntervalMs = 50;  // 20 a second

  // The state of every view in `owned` as one batch stamped `nowMs`, when a tick is due.
  std::optional<wire::relay::ViewStates> Collect(double nowMs, const std::vector<const NetworkView*>& owned);
  void Receive(const wire::relay::ViewStates& states, double nowMs);
  // Moves each buffered view that `find` finds and this peer does not own to where it is shown now.
  void Show(double nowMs, const std::function<NetworkView*(int32_t viewId)>& find) const;
  // Outside rooms nothing is kept.
  void Clear();

 private:
  static wire::relay::ViewState Read(const NetworkView& view);
  static void Put(NetworkView& view, const wire::relay::ViewState& state);

  std::optional<double> _lastSentMs;
  std::unordered_map<int32_t, ViewStateBuffer> _buffers;
};

}  // namespace platform
