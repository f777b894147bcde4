/*
 * Checks which rule SceneCallRuleOf gives for a remote call's method name, and that it gives none
 * for names outside its set.
 */
#include "wire/relay/scene_call_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/test_name.h"
#include "wire/relay/remote_call_names.h"

namespace wire::relay {
namespace {

struct RuleCase {
  std::string name;
  std::string method;
  // Empty means that the lookup must find no rule, which is a result of its own and differs from
  // every SceneCallRule value.
  std::optional<SceneCallRule> rule;
};

class SceneCallRulesTest : public ::testing::TestWithParam<RuleCase> {};

// Compares optionals, so an expected nullopt matches only an empty result.
TEST_P(SceneCallRulesTest, NamesTheRuleOfEachSceneCall) {
  EXPECT_EQ(SceneCallRuleOf(GetParam().method), GetParam().rule);
}

// The last two names are near misses, one in lower case and one without its ending. They hold the
// lookup to exact, case-sensitive comparison of the whole name.
INSTANTIATE_TEST_SUITE_P(
    Calls, SceneCallRulesTest,
    ::testing::Values(RuleCase{"row layout", rpc::kGenerateLandLocate, SceneCallRule::MasterOnly},
                      RuleCase{"room full", rpc::kPlayerJoinedRoomNetwork, SceneCallRule::MasterOnly},
                      RuleCase{"countdown start", rpc::kPreCountdown, SceneCallRule::MasterOnly},
                      RuleCase{"countdown end", rpc::kPostCountdown, SceneCallRule::MasterOnly},
                      RuleCase{"spawn", rpc::kSpawnPlayer, SceneCallRule::OwnViewInFirstArg},
                      RuleCase{"turn is a ball's own call", rpc::kTurn, std::nullopt},
                      RuleCase{"case matters", "call_precountdown_rpc", std::nullopt},
                      RuleCase{"a prefix is not the name", "Call_PreCountdown", std::nullopt}),
    test_support::CaseName());

}  // namespace
}  // namespace wire::relay
