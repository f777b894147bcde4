#pragma once

#include <optional>
#include <string_view>

namespace wire::relay {

// Who may raise a remote call on one of the scene's own views (ids below kViewIdsPerActor). The
// relay enforces it and the client can read it to avoid sending what would be refused. A call on a
// scene view that the table does not name follows the view's owner, as calls on players' views do.
enum class SceneCallRule {
  MasterOnly,         // only the room's master client
  OwnViewInFirstArg,  // anyone, when the first argument is the id of a view the sender owns
};

struct SceneCall {
  std::string_view method;
  SceneCallRule rule;
};

// The rule for `method`, or nothing when the table does not name it.
std::optional<SceneCallRule> SceneCallRuleOf(std::string_view method);

}  // namespace wire::relay
