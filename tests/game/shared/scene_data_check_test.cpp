/*
 * Checks that a table of named scene fields yields one log line for each field that is missing, in
 * table order, and none for fields that are given. The fixture builds one sample of what a field
 * can hold, including a reference whose object has since been destroyed. A case carries a function
 * that runs the check over its own table, and the single test body compares the captured log with
 * the lines the case expects.
 */
#include "game/shared/scene_data_check.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "support/test_name.h"

namespace game {
namespace {

// What a table can point at: a live object, one that was destroyed after the scene handed it out,
// a template and an asset.
struct Given {
  engine::Ref<engine::GameObject> live;
  engine::Ref<engine::GameObject> destroyed;
  engine::ObjectTemplate objectTemplate;
  std::shared_ptr<const int> asset;
};

// The check is a plain function pointer, so the lambdas in the table cannot capture anything; they
// get the fixture's objects through the Given argument instead.
struct CheckCase {
  const char* name;
  void (*check)(const Given& given);  // runs the check over its own table, owner "Owner"
  std::vector<std::string> lines;     // what it must log, in order
};

// Found by gtest through the namespace of CheckCase, so it has to stay beside that type. Without
// it a failing case would be printed as raw bytes.
void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

class SceneDataCheckTest : public ::testing::TestWithParam<CheckCase> {
 protected:
  SceneDataCheckTest() {
    engine::Scene& scene = runtime.Scenes().CreateScene("Main");
    given.live = &scene.CreateObject("Live");
    engine::GameObject& gone = scene.CreateObject("Gone");
    // The reference is taken while the object still exists. That makes it a reference to something
    // that died, which is a different case from the empty reference tested below.
    given.destroyed = &gone;
    runtime.Destroy(gone);
    // Flushed here so that the destruction is over before a check looks at the reference.
    runtime.FlushDestroys();
    // The cases only need a template that is set; the body is there to give it something to hold.
    given.objectTemplate = [](engine::Scene& where, engine::Transform* parent) -> engine::GameObject& {
      return where.CreateObject("Made", parent);
    };
    given.asset = std::make_shared<const int>(1);
  }

  engine::Runtime runtime;
  // Declared after the runtime and therefore destroyed before it, so the references go while the
  // runtime they came from still exists.
  Given given;
};

TEST_P(SceneDataCheckTest, LogsEachMissingFieldOnceInTableOrder) {
  // Capturing starts after the fixture is built, so lines logged while the scene was set up do not
  // count. Whole lists are compared: an extra, repeated or reordered line fails the case.
  engine::LogCapture log;
  GetParam().check(given);
  EXPECT_EQ(log.Lines(), GetParam().lines);
}

// Gives the empty list a definite element type, which bare braces in the table would not. Being a
// namespace-scope object, it can be used in a lambda without a capture.
const std::vector<engine::Ref<engine::GameObject>> kNoRefs;

INSTANTIATE_TEST_SUITE_P(
    Tables, SceneDataCheckTest,
    ::testing::Values(CheckCase{"EverythingGiven",
                                [](const Given& g) {
                                  // One field of each supported kind, all given, so the expected
                                  // log is empty.
                                  LogMissingSceneData("Owner", {{"live", g.live},
                                                                {"template", g.objectTemplate},
                                                                {"asset", g.asset},
                                                                {"list", std::vector{g.live, g.live}},
                                                                {"rule", true}});
                                },
                                {}},
                      CheckCase{"EmptyReference",
                                [](const Given&) {
                                  LogMissingSceneData("Owner", {{"txtScore", engine::Ref<engine::GameObject>()}});
                                },
                                {"Owner: the scene gives no txtScore"}},
                      CheckCase{"DestroyedObject",
                                [](const Given& g) {
                                  // The line has the same wording as for an empty reference: the
                                  // log does not tell a destroyed object from one that was never
                                  // set.
                                  LogMissingSceneData("Owner", {{"redCard", g.destroyed}});
                                },
                                {"Owner: the scene gives no redCard"}},
                      CheckCase{"UnsetTemplate",
                                [](const Given&) {
                                  LogMissingSceneData("Owner", {{"objChallengeBtn", engine::ObjectTemplate()}});
                                },
                                {"Owner: the scene gives no objChallengeBtn"}},
                      CheckCase{"NullAsset",
                                [](const Given&) {
                                  LogMissingSceneData("Owner", {{"coinIcon", std::shared_ptr<const int>()}});
                                },
                                {"Owner: the scene gives no coinIcon"}},
                      CheckCase{"EmptyList",
                                [](const Given&) {
                                  LogMissingSceneData("Owner", {{"lands", kNoRefs}});
                                },
                                {"Owner: the scene gives no lands"}},
                      CheckCase{"ListWithADestroyedEntry",
                                [](const Given& g) {
                                  // A single dead entry makes the whole list count as missing. The
                                  // line names the list, not the position of the entry.
                                  LogMissingSceneData("Owner", {{"yellowCard", std::vector{g.live, g.destroyed}}});
                                },
                                {"Owner: the scene gives no yellowCard"}},
                      CheckCase{"RuleNotMet",
                                [](const Given&) {
                                  // A plain bool lets a table state a condition between fields.
                                  // The name is logged word for word, so it can carry the
                                  // explanation.
                                  LogMissingSceneData("Owner", {{"texts (one per picture)", false}});
                                },
                                {"Owner: the scene gives no texts (one per picture)"}},
                      CheckCase{"SeveralMissingAmongGiven",
                                [](const Given& g) {
                                  // The check goes on after the first missing field: "second" and
                                  // "fourth" are both logged, and the given "third" between them
                                  // adds nothing.
                                  LogMissingSceneData("Owner", {{"first", g.live},
                                                                {"second", g.destroyed},
                                                                {"third", g.asset},
                                                                {"fourth", engine::ObjectTemplate()},
                                                                {"fifth", g.live}});
                                },
                                {"Owner: the scene gives no second", "Owner: the scene gives no fourth"}}),
    test_support::CaseName());

}  // namespace
}  // namespace game
