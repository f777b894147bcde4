#include "game/services/loading_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime_fixture.h"
#include "engine/ui/ui_text.h"
#include "game/screens/progress_controller.h"
#include "support/test_name.h"

namespace game {
namespace {

// How the fixture's "Loading" scene is made.
struct LoadingSceneShape {
  bool withProgressText = true;
  // Keeps the loading objects across the load, as a platform would where the completion step runs.
  bool keepAcrossLoads = false;
};

// A build list of "Main" (0), "Loading" (1) and "Other" (2), started from a run-time scene.
class LoadingFixture : public RuntimeFixture {
 protected:
  LoadingFixture() {
    runtime.Scenes().Register("Main", [](engine::Scene& scene) { scene.CreateObject("MainMarker"); });
    runtime.Scenes().Register("Loading", [this](engine::Scene& scene) { BuildLoading(scene); });
    runtime.Scenes().Register("Other", [](engine::Scene& scene) { scene.CreateObject("OtherMarker"); });
  }

  void BuildLoading(engine::Scene& scene) {
    engine::GameObject& root = scene.CreateObject("LoadingRoot");
    root.AddComponent<LoadingController>();
    if (shape.withProgressText) {
      engine::GameObject& label = scene.CreateObject("ProgressText", &root.GetTransform());
      auto& text = label.AddComponent<engine::UiText>();
      label.AddComponent<ProgressController>(ProgressController::SceneData{&text});
      progressText = &text;
    }
    if (shape.keepAcrossLoads) runtime.DontDestroyOnLoad(root);
  }

  std::string ActiveSceneName() {
    const engine::Scene* active = runtime.Scenes().ActiveScene();
    return active ? active->Name() : "";
  }

  // Runs frames until "Main" is active; false when it is not within `maxFrames`.
  bool RunUntilMainIsActive(int maxFrames = 1000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (ActiveSceneName() == "Main") return true;
      RunFrames(1);
    }
    return ActiveSceneName() == "Main";
  }

  std::vector<std::string> LinesStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& line : log.Lines()) {
      if (line.rfind(prefix, 0) == 0) found.push_back(line);
    }
    return found;
  }

  // Neighbouring repeats folded into one.
  static std::vector<std::string> Distinct(std::vector<std::string> lines) {
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
  }

  engine::LogCapture log;
  LoadingSceneShape shape;
  engine::UiText* progressText = nullptr;
};

TEST_F(LoadingFixture, OpenSceneGoesThroughLoadingAndLogsEveryFrameOfTheLoad) {
  LoadingController::OpenScene(runtime.Scenes(), "Main");
  RunFrames(1);
  EXPECT_EQ(ActiveSceneName(), "Loading");

  ASSERT_TRUE(RunUntilMainIsActive());
  EXPECT_EQ(log.Count("Start Loading Main"), 1u);
  EXPECT_EQ(log.Count("Start Loading"), 1u);
  // The scene manager advances a load by 0.3 a frame up to the hold at 0.9. No line during the hold:
  // the task waits then, and the load takes over right after its last line.
  EXPECT_EQ(Distinct(LinesStartingWith("Loading Scene: ")),
            (std::vector<std::string>{"Loading Scene: Main, Progress: 0%", "Loading Scene: Main, Progress: 30%",
                                      "Loading Scene: Main, Progress: 60%", "Loading Scene: Main, Progress: 90%"}));
  EXPECT_EQ(LinesStartingWith("Loading Scene: ").back(), "Loading Scene: Main, Progress: 90%");
  EXPECT_EQ(runtime.Scenes().GetSceneByName("Loading"), nullptr);
  EXPECT_NE(runtime.Find("MainMarker"), nullptr);
}

// The hold counts game time, so the time scale stretches or shrinks it in real time.
class LoadingHoldTest : public LoadingFixture, public ::testing::WithParamInterface<float> {};

TEST_P(LoadingHoldTest, HeldAtNinetyPercentForThreeSecondsOfScaledTime) {
  const float scale = GetParam();
  runtime.Time().SetTimeScale(scale);
  // The last report below the hold comes one frame before the load reaches it.
  double beforeHold = -1;
  double beforeHoldReal = -1;
  const auto listener = LoadingController::progress_LoadScene.Add([&](float progress) {
    if (progress < engine::SceneManager::kHeldProgress) {
      beforeHold = runtime.Time().Time();
      beforeHoldReal = runtime.Time().RealtimeSinceStartup();
    }
  });
  LoadingController::OpenScene(runtime.Scenes(), "Main");
  const bool loaded = RunUntilMainIsActive();
  LoadingController::progress_LoadScene.Remove(listener);

  ASSERT_TRUE(loaded);
  ASSERT_GE(beforeHold, 0);
  const double frame = engine::GameTime::kFrameSeconds;
  const double hold = LoadingController::kHoldSeconds;
  const double heldFor = runtime.Time().Time() - beforeHold;
  EXPECT_GE(heldFor, hold + frame * scale - 1e-9);
  EXPECT_LE(heldFor, hold + 3 * frame * scale + 1e-9);
  const double heldForReal = runtime.Time().RealtimeSinceStartup() - beforeHoldReal;
  EXPECT_GE(heldForReal, hold / scale);
  EXPECT_LE(heldForReal, hold / scale + 3 * frame + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, LoadingHoldTest, ::testing::Values(1.0f, 0.5f, 2.0f),
                         test_support::ValueName("Scale"));

TEST_F(LoadingFixture, ASecondLoadSceneOnTheSameControllerOnlyLogs) {
  LoadingController::OpenScene(runtime.Scenes(), "Main");
  RunFrames(2);
  auto* controller = runtime.FindObjectOfType<LoadingController>();
  ASSERT_NE(controller, nullptr);

  controller->LoadScene("Other");

  EXPECT_EQ(log.Count("Start Loading Other"), 1u);
  EXPECT_EQ(log.Count("Start Loading"), 1u);
  ASSERT_TRUE(RunUntilMainIsActive());
  RunFrames(10);
  EXPECT_EQ(ActiveSceneName(), "Main");
  EXPECT_TRUE(LinesStartingWith("Loading Scene: Other").empty());
}

TEST_F(LoadingFixture, LoadsWithoutAnyListener) {
  shape.withProgressText = false;
  ASSERT_TRUE(LoadingController::progress_LoadScene.Empty());
  ASSERT_TRUE(LoadingController::done_LoadScene.Empty());

  LoadingController::OpenScene(runtime.Scenes(), "Main");

  ASSERT_TRUE(RunUntilMainIsActive());
  EXPECT_EQ(LinesStartingWith("Loading Scene: Main").back(), "Loading Scene: Main, Progress: 90%");
  EXPECT_EQ(log.Count("Progress Status: True"), 0u);
}

TEST_F(LoadingFixture, AnUnknownSceneIsReportedAndNothingLoads) {
  LoadingController::OpenScene(runtime.Scenes(), "Nowhere");
  RunFrames(30);

  EXPECT_EQ(ActiveSceneName(), "Loading");
  EXPECT_EQ(log.Count("Start Loading Nowhere"), 1u);
  EXPECT_TRUE(log.ContainsSubstring("'Nowhere' is not in the build list"));
  EXPECT_TRUE(LinesStartingWith("Loading Scene: ").empty());
}

TEST_F(LoadingFixture, ProgressTextTellsEveryReportWhileTheLoadingSceneLives) {
  LoadingController::OpenScene(runtime.Scenes(), "Main");
  ASSERT_TRUE(RunUntilMainIsActive());

  // Reports: the first one, then one with each "Loading Scene" line. The loading scene closes as the
  // loaded one takes over, so its text hears no done report.
  EXPECT_EQ(log.Count("Progress Status: True"), 1 + LinesStartingWith("Loading Scene: ").size());
  EXPECT_EQ(log.Count("Progress Status: False"), 0u);
  EXPECT_TRUE(LoadingController::progress_LoadScene.Empty());
  EXPECT_TRUE(LoadingController::done_LoadScene.Empty());
}

TEST_F(LoadingFixture, WhereTheLoadingObjectsOutliveTheLoadTheCompletionStepRuns) {
  shape.keepAcrossLoads = true;
  std::vector<std::string> done;
  const auto listener = LoadingController::done_LoadScene.Add([&](const std::string& name) { done.push_back(name); });
  LoadingController::OpenScene(runtime.Scenes(), "Main");
  ASSERT_TRUE(RunUntilMainIsActive());
  RunFrames(2);
  LoadingController::done_LoadScene.Remove(listener);

  EXPECT_EQ(done, std::vector<std::string>{"Main"});
  EXPECT_EQ(ActiveSceneName(), "Main");
  // The first report, one with each "Loading Scene" line and the completion report.
  EXPECT_EQ(log.Count("Progress Status: True"), 2 + LinesStartingWith("Loading Scene: ").size());
  EXPECT_EQ(log.Count("Progress Status: False"), 1u);
  // Unloading "Loading", already closed by the replace-all load, changes nothing.
  EXPECT_NE(runtime.Find("MainMarker"), nullptr);
  EXPECT_NE(runtime.Find("LoadingRoot"), nullptr);
}

}  // namespace
}  // namespace game
