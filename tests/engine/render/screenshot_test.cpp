#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "render_fixture.h"
#include "support/temp_folder.h"

namespace {

class Screenshots : public RenderFixture {
 protected:
  Screenshots() {
    AddCamera();
    AddSprite(SolidSprite(64, 32, engine::Color{0.9f, 0.6f, 0.1f, 1}), {1, 2});
    AddSprite(SolidSprite(30, 90, engine::Color{0.1f, 0.5f, 0.9f, 0.5f}), {1.2f, 2}).GetTransform().SetLocalEulerAngles({0, 0, 30});
  }

  test_support::TempFolder temp{"shots"};
  std::filesystem::path folder = temp / "shots";  // not made yet: saving a shot makes it
};

}  // namespace

TEST_F(Screenshots, RequestedShotIsSavedInTheNextFrame) {
  const std::filesystem::path file = folder / "highscore.png";
  renderer.RequestScreenshot(file);
  EXPECT_FALSE(std::filesystem::exists(file));
  RunFrames(1);
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(renderer.Stats().screenshotsSaved, 1);

  const engine::Image saved = engine::LoadPng(file);
  const engine::Image expected = renderer.Capture();
  ASSERT_EQ(saved.width, expected.width);
  ASSERT_EQ(saved.height, expected.height);
  EXPECT_EQ(saved.rgba, expected.rgba);

  std::filesystem::remove(file);
  RunFrames(1);  // a request is taken once
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(Screenshots, FailureIsLoggedWithTheFileAndTheGameGoesOn) {
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "plain_file") << "x";
  const std::filesystem::path bad = folder / "plain_file" / "shot.png";
  const std::filesystem::path good = folder / "good.png";
  engine::LogCapture log;
  renderer.RequestScreenshot(bad);
  renderer.RequestScreenshot(good);
  RunFrames(1);
  EXPECT_TRUE(log.ContainsSubstring(bad.string()));
  EXPECT_TRUE(std::filesystem::exists(good));
  EXPECT_EQ(renderer.Stats().screenshotsSaved, 1);
  RunFrames(2);
  EXPECT_EQ(renderer.Stats().frames, 3);
}

TEST_F(Screenshots, ARequesterToldOfTheOutcomeGetsTheFailureInsteadOfTheLog) {
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "plain_file") << "x";
  const std::filesystem::path bad = folder / "plain_file" / "shot.png";
  std::vector<std::optional<std::string>> outcomes;
  const auto record = [&](const std::optional<std::string>& failure) { outcomes.push_back(failure); };
  engine::LogCapture log;
  renderer.RequestScreenshot(bad, record);
  renderer.RequestScreenshot(folder / "good.png", record);
  EXPECT_TRUE(outcomes.empty()) << "told once the frame is drawn";
  RunFrames(1);
  ASSERT_EQ(outcomes.size(), 2u);
  ASSERT_TRUE(outcomes[0]);
  EXPECT_EQ(*outcomes[0], "cannot save '" + bad.string() + "': '" + (folder / "plain_file").string() +
                              "' is a file, not a folder");
  EXPECT_FALSE(outcomes[1]);
  EXPECT_FALSE(log.ContainsSubstring("screenshot failed"));
}
