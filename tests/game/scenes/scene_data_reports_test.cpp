/*
 * Wakes each listed component with default-constructed scene data in a fresh runtime and checks
 * what it logs. One parameterized test serves all the table rows: a row gives the owner's name, a
 * function that adds the component and the names expected. The captured log lines are cut down to
 * those names and compared with the row.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "game/gameplay/audio_script.h"
#include "game/gameplay/game_controller_script.h"
#include "game/gameplay/player_script.h"
#include "game/online/network_script.h"
#include "game/screens/challenge_btn_script.h"
#include "game/screens/progress_controller.h"

namespace game {
namespace {

// A component whose scene builder gave nothing: on waking it names every reference field of its
// scene data, once and in the struct's order, so a table that skips a field is caught.
struct EmptyDataCase {
  const char* owner;
  // A plain function pointer, so the lambdas in the table must capture nothing.
  void (*add)(engine::GameObject& object);
  std::vector<std::string> missing;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EmptyDataCase.
void PrintTo(const EmptyDataCase& c, std::ostream* out) { *out << c.owner; }

class SceneDataReportTest : public ::testing::TestWithParam<EmptyDataCase> {
 protected:
  // Declared before the runtime, so that it is built first and destroyed last.
  engine::LogCapture log;
  engine::Runtime runtime;
  engine::Scene& scene = runtime.Scenes().CreateScene("Main");
};

TEST_P(SceneDataReportTest, WakingNamesEveryReferenceItsEmptySceneDataLacks) {
  const EmptyDataCase& c = GetParam();
  runtime.BeginConstruction();
  c.add(scene.CreateObject(c.owner));
  runtime.EndConstruction();

  const std::string prefix = std::string(c.owner) + ": the scene gives no ";
  std::vector<std::string> named;
  // Lines of other owners or wordings are skipped; "AudioScript: the scene gives no cheer" leaves
  // "cheer".
  for (const std::string& line : log.Lines()) {
    if (line.starts_with(prefix)) named.push_back(line.substr(prefix.size()));
  }
  // Comparing whole vectors makes a missing, extra, repeated or misplaced name fail.
  EXPECT_EQ(named, c.missing);
}

// The owner serves as object name, log prefix and test name suffix, so it must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Components, SceneDataReportTest,
    ::testing::Values(
        EmptyDataCase{
            "GameControllerScript",
            [](engine::GameObject& o) { o.AddComponent<GameControllerScript>(GameControllerScript::SceneData{}); },
            {"ui", "player", "playerAvatar", "coin", "flagBg", "lands", "goalEffect", "goalEffectParent",
             "zindarAnim"}},
        EmptyDataCase{"AudioScript",
                      [](engine::GameObject& o) { o.AddComponent<AudioScript>(AudioScript::SceneData{}); },
                      {"objSFXSource", "goalSound1", "goalSound2", "cheer", "coin", "button", "goDown", "longWhistle",
                       "shortWhistle", "shortestWhistle", "bounceBall", "countdown", "kickOff"}},
        EmptyDataCase{"PlayerScript",
                      [](engine::GameObject& o) { o.AddComponent<PlayerScript>(PlayerScript::SceneData{}); },
                      {"dirtFX"}},
        EmptyDataCase{"NetworkScript",
                      [](engine::GameObject& o) { o.AddComponent<NetworkScript>(NetworkScript::SceneData{}); },
                      {"player", "playerPos"}},
        EmptyDataCase{
            "ChallengeBtnScript",
            [](engine::GameObject& o) { o.AddComponent<ChallengeBtnScript>(ChallengeBtnScript::SceneData{}); },
            {"text", "claimBtn", "coinGet", "iconBtn", "coinIcon", "checkIcon"}},
        EmptyDataCase{
            "ProgressController",
            [](engine::GameObject& o) { o.AddComponent<ProgressController>(ProgressController::SceneData{}); },
            {"textProgress"}}),
    [](const ::testing::TestParamInfo<EmptyDataCase>& info) { return std::string(info.param.owner); });

}  // namespace
}  // namespace game
