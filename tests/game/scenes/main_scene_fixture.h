#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app_facts.h"
#include "engine/audio/audio_system.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_system.h"
#include "platform/net/multiplayer_service.h"
#include "support/temp_folder.h"

namespace game::testing {

// The game's scenes registered from the shipped data over a headless runtime with every service the
// scenes use: app facts, a preference store in a fresh temporary folder, input, the UI, physics,
// silent audio and the multiplayer service, and when `drawn` an off-screen renderer (540 x 960) that
// draws every frame. Frames are exactly 1/60 s. The art and sounds are made once per test program and
// shared, as in the game.
class MainSceneFixture : public ::testing::Test {
 protected:
  explicit MainSceneFixture(bool drawn = false);
  ~MainSceneFixture() override;

  // Loads "Main" (at the end of a frame) and runs its first frame.
  void LoadMain();
  void RunFrames(int count);
  // Clicks a button by object name through the UI, then runs a frame; fails the test when it cannot.
  void Click(const std::string& buttonName);
  // From the title to play: play, single player, the tutorial's close button once it shows, and the
  // countdown. Returns the frames run.
  int StartSinglePlayerGame();

  // Every object of the active scene named `name`.
  std::vector<engine::GameObject*> Named(const std::string& name);

  test_support::TempFolder folder{"scenes"};
  engine::Runtime runtime{1};
  engine::AppFacts facts;
  std::unique_ptr<engine::PreferenceStore> prefs;
  engine::Input input{runtime};
  std::unique_ptr<engine::Renderer> renderer;
  engine::UiSystem ui;
  engine::PhysicsWorld physics{runtime};
  engine::AudioSystem audio;
  platform::MultiplayerService network{runtime};
};

}  // namespace game::testing
