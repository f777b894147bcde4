/*
 * Checks how a ProgressController animates the text beside it on one label. Reports reach it
 * either by a direct Set_Progress call or through the two LoadingController events, and the tests
 * run frames in half-second steps, then compare the label's text and the count of status lines in
 * the captured log.
 */
#include "game/screens/progress_controller.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime_fixture.h"
#include "engine/ui/ui_text.h"
#include "game/services/loading_controller.h"

namespace game {
namespace {

class ProgressFixture : public RuntimeFixture {
 protected:
  // The initialisers run in member order: label, text, progress. The controller's scene data takes
  // the text's address, so the text has to exist first.
  ProgressFixture()
      : label(scene.CreateObject("ProgressText")),
        text(label.AddComponent<engine::UiText>()),
        progress(label.AddComponent<ProgressController>(ProgressController::SceneData{&text})) {}

  // Half a second of real time per dot step, at 60 frames a second.
  void RunDotSteps(int steps) { RunFrames(steps * 30); }

  engine::LogCapture log;
  engine::GameObject& label;
  engine::UiText& text;
  ProgressController& progress;
};

TEST_F(ProgressFixture, DotsCycleEveryHalfSecondOfRealTime) {
  runtime.Time().SetTimeScale(0);  // a paused game still animates the text
  progress.Set_Progress(true, "");

  std::vector<std::string> seen{text.Text()};
  // Five steps go past the wrap: three dots at 1.5 s, none at 2 s, one again at 2.5 s.
  for (int i = 0; i < 5; ++i) {
    RunDotSteps(1);
    seen.push_back(text.Text());
  }

  EXPECT_EQ(seen, (std::vector<std::string>{"Loading", "Loading.", "Loading..", "Loading...", "Loading", "Loading."}));
  EXPECT_EQ(log.Count("Progress Status: True"), 1u);
}

TEST_F(ProgressFixture, GivenInfoReplacesTheWordLoading) {
  progress.Set_Progress(true, "Saving");
  RunDotSteps(2);
  EXPECT_EQ(text.Text(), "Saving..");
}

TEST_F(ProgressFixture, EveryReportRestartsTheDotsAtZero) {
  LoadingController::progress_LoadScene.Invoke(0.3f);
  RunDotSteps(2);
  ASSERT_EQ(text.Text(), "Loading..");

  LoadingController::progress_LoadScene.Invoke(0.6f);

  // No frame runs after the second report, so the report itself has to reset the text.
  EXPECT_EQ(text.Text(), "Loading");
  EXPECT_EQ(log.Count("Progress Status: True"), 2u);
}

TEST_F(ProgressFixture, DoneReportStopsTheDots) {
  LoadingController::progress_LoadScene.Invoke(0.9f);
  RunDotSteps(1);
  LoadingController::done_LoadScene.Invoke("Main");
  const std::string stopped = text.Text();
  RunDotSteps(3);

  // Whatever text the done report leaves is accepted; it just must not change over 90 more frames.
  EXPECT_EQ(text.Text(), stopped);
  EXPECT_EQ(log.Count("Progress Status: False"), 1u);
}

TEST_F(ProgressFixture, StopsListeningWhenDisabled) {
  label.SetActive(false);

  LoadingController::progress_LoadScene.Invoke(0.3f);
  LoadingController::done_LoadScene.Invoke("Main");

  EXPECT_EQ(log.Count("Progress Status: True"), 0u);
  EXPECT_EQ(log.Count("Progress Status: False"), 0u);
  EXPECT_TRUE(LoadingController::progress_LoadScene.Empty());
}

}  // namespace
}  // namespace game
