#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/guard.h"

namespace engine {

// A multicast event. Handlers run in the order they were added; a handler added or removed while the
// event runs takes effect from the next Invoke. A handler that throws is logged and the rest still run.
// Main thread only.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using HandlerId = uint64_t;

  HandlerId Add(Handler handler) {
    const HandlerId id = ++_lastId;
    _handlers.emplace_back(id, std::move(handler));
    return id;
  }

  // Removing an id that is not (or no longer) present does nothing.
  void Remove(HandlerId id) {
    std::erase_if(_handlers, [id](const auto& entry) { return entry.first == id; });
  }

  void Clear() { _handlers.clear(); }
  bool Empty() const { return _handlers.empty(); }
  size_t Count() const { return _handlers.size(); }

  void Invoke(Args... args) const {
    const auto snapshot = _handlers;
    // Names the pair, not a structured binding: clang 14 cannot capture a binding in a lambda.
    for (const auto& entry : snapshot) {
      GuardStep("Event handler", [&] { entry.second(args...); });
    }
  }

 private:
  std::vector<std::pair<HandlerId, Handler>> _handlers;
  HandlerId _lastId = 0;
};

}  // namespace engine
