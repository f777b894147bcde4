#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app_facts.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/gameplay/game_controller_script.h"
#include "game/gameplay/lands_script.h"
#include "game/gameplay/player_script.h"
#include "game/online/network_script.h"
#include "game/screens/ui_script.h"
#include "platform/net/multiplayer_service.h"
#include "support/temp_folder.h"

namespace game::testing {

// What the screen controller's scene needs, and nothing more: every panel, text and icon of its scene
// data, a ball and a game controller (with one empty row, whose height shows when the rows were laid
// out), the network manager and the multiplayer service, physics, input, application facts and a
// preference store in a temporary folder of this test. Nothing is connected until a test asks. Frames are exactly 1/60 s
// of real time.
class ScreenFixture : public ::testing::Test {
 protected:
  static constexpr int32_t kScreenViewId = 1;
  static constexpr int32_t kBallViewId = 2;
  static constexpr int32_t kRowViewId = 3;
  static constexpr int32_t kNetworkManagerViewId = 4;
  static constexpr float kStartYPos = 5;

  ScreenFixture();
  ~ScreenFixture() override;

  // Builds the scene with `pages` tutorial pages and the countdown starting at `countValue`; the
  // components wake once it is complete. Then runs one frame, so that every Start has run.
  void Build(int32_t pages = 3, int32_t countValue = 3, size_t yellowIcons = 2);
  // The same with the screen controller's scene data as given, e.g. ScreenData() with a field left out.
  void BuildWith(UIScript::SceneData screens);
  // Every field of the screen controller's scene data, its objects made in the scene.
  UIScript::SceneData ScreenData(int32_t pages = 3, int32_t countValue = 3, size_t yellowIcons = 2);
  void RunFrames(int count);
  // Offline through the network manager, in a room of its own and its master client, as single
  // player is.
  void ConnectOffline();

  engine::UiGroup& Panel(const std::string& name);
  engine::UiText& Text(const std::string& name);
  engine::GameObject& Icon(const std::string& name);
  static bool IsShown(const engine::UiGroup& panel);
  static bool IsHidden(const engine::UiGroup& panel);
  // The ball enters a trigger object tagged `tag`, as the physics step would report it.
  void BallEnters(const std::string& tag);

  engine::LogCapture log;
  test_support::TempFolder dataFolder{"screens"};
  std::unique_ptr<engine::PreferenceStore> store;
  engine::Runtime runtime;
  engine::Scene& scene;
  engine::AppFacts facts;
  engine::Input input{runtime};
  engine::PhysicsWorld physics{runtime};
  platform::MultiplayerService network{runtime};

  UIScript* ui = nullptr;
  PlayerScript* ball = nullptr;
  GameControllerScript* controller = nullptr;
  NetworkScript* networkManager = nullptr;
  engine::GameObject* row = nullptr;
  engine::UiButton* doubleCoin = nullptr;
  engine::UiImage* playServiceImage = nullptr;
  engine::UiImage* tutorialPicture = nullptr;
  std::vector<std::shared_ptr<engine::Sprite>> pictures;
  std::vector<engine::GameObject*> yellowCards;

 private:
  engine::GameObject& Node(const std::string& name);
};

}  // namespace game::testing
