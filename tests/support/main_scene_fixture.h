#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_system.h"
#include "support/game_session.h"

namespace game::testing {

// The game as game::App assembles it headless from the shipped data (or the data folder given),
// over a fresh temporary data folder, with "Main" not yet loaded; when `drawn` the off-screen
// renderer (540 x 960) draws every frame. Frames are exactly 1/60 s. The art and sounds are made once
// per test program and shared, as in the game.
class MainSceneFixture : public ::testing::Test {
 protected:
  explicit MainSceneFixture(bool drawn = false);
  MainSceneFixture(bool drawn, const std::filesystem::path& dataFolder);
  // With these settings besides, as PLUNKFIELD_* variables would set them (key: the setting's name).
  MainSceneFixture(bool drawn, const std::map<std::string, std::string>& settings);
  ~MainSceneFixture() override;

  // Loads "Main" (at the end of a frame) and runs its first frame.
  void LoadMain();
  void RunFrames(int count);
  // Runs frames until `done` holds; false when 10 s of real time passed first. For answers of a
  // server, which come in real time, not game time.
  bool RunUntil(const std::function<bool()>& done);
  // Clicks a button by object name through the UI, then runs a frame; fails the test when it cannot.
  void Click(const std::string& buttonName);
  // From the title to play: play, single player, the tutorial's close button once it shows, and the
  // countdown. Returns the frames run.
  int StartSinglePlayerGame();

  // Every object of the active scene named `name`.
  std::vector<engine::GameObject*> Named(const std::string& name) { return session.Named(name); }

  test_support::GameSession session;
  engine::Runtime& runtime;
  engine::Renderer* renderer;
  engine::UiSystem& ui;
};

}  // namespace game::testing
