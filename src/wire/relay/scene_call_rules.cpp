/*
 * Finds a method's rule by walking a small constant table and comparing names exactly, case
 * included.
 */
#include "wire/relay/scene_call_rules.h"

#include <array>

#include "wire/relay/remote_call_names.h"

namespace wire::relay {
namespace {

// One entry per method: the search stops at the first match, so a second entry for a name would
// have no effect.
constexpr std::array kSceneCalls = {
    SceneCall{rpc::kGenerateLandLocate, SceneCallRule::MasterOnly},
    SceneCall{rpc::kPlayerJoinedRoomNetwork, SceneCallRule::MasterOnly},
    SceneCall{rpc::kPreCountdown, SceneCallRule::MasterOnly},
    SceneCall{rpc::kPostCountdown, SceneCallRule::MasterOnly},
    SceneCall{rpc::kSpawnPlayer, SceneCallRule::OwnViewInFirstArg},
};

}  // namespace

std::optional<SceneCallRule> SceneCallRuleOf(std::string_view method) {
  for (const SceneCall& call : kSceneCalls) {
    if (call.method == method) return call.rule;
  }
  return std::nullopt;
}

}  // namespace wire::relay
