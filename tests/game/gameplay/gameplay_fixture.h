#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/preference_store.h"
#include "game/gameplay/audio_script.h"
#include "game/gameplay/coin_script.h"
#include "game/gameplay/game_controller_script.h"
#include "game/gameplay/lands_script.h"
#include "game/gameplay/player_script.h"
#include "platform/net/multiplayer_service.h"
#include "support/temp_folder.h"

namespace game::testing {

// A preference store in a fresh temporary folder, removed with it.
class TempStore {
 public:
  TempStore();
  engine::PreferenceStore& Store() { return *_store; }

 private:
  test_support::TempFolder _folder{"gameplay"};  // before the store, which must close first
  std::unique_ptr<engine::PreferenceStore> _store;
};

// One land as LandsScript expects it: land -> container -> goal (sprite) -> "Goal" trigger, and
// features 1..3 beside the goal.
struct Land {
  engine::GameObject* land;
  engine::GameObject* container;
  engine::GameObject* goal;
  engine::GameObject* trigger;
  engine::GameObject* feature[4];  // index 1..3; 0 unused, so the index is the container child
};

struct Row {
  engine::GameObject* object;
  LandsScript* script;
  std::vector<Land> lands;
};

// A headless runtime with physics, input, a recording audio back end, a temporary preference store
// and the multiplayer service in offline mode (this peer is master client and owns every scene view)
// as services, and builders for just the objects a test needs. Each builder opens a
// construction bracket, so components wake only once their objects are complete, as in a scene.
// Frames are exactly 1/60 s of real time.
class GameplayFixture : public ::testing::Test {
 protected:
  GameplayFixture();
  ~GameplayFixture() override;

  void RunFrames(int count);

  engine::GameObject& MainCamera(engine::Vec3 at = {0, 0, -10});
  // A ball tagged "Player" with a unit-diameter circle, a sprite and a "GroundCheck" child.
  PlayerScript& Ball(engine::Vec2 at, PlayerScript::SceneData data = {}, bool kinematic = false);
  // A row of `landCount` lands at `at`, with a kinematic body. Lands start active at local x = 100 + i.
  Row MakeRow(size_t landCount, LandsScript::SceneData data, engine::Vec2 at = {});
  // The sound player with one clip per cue, each named after its cue; every clip lasts `clipSeconds`.
  AudioScript& Audio(double clipSeconds = 0.1);
  // A controller with a wallet on its object; `data.coin` is filled in.
  GameControllerScript& Controller(GameControllerScript::SceneData data = {});
  engine::GameObject& Tagged(std::string tag);
  // A goal's trigger as a land carries it: a "Goal" sensor under the goal's sprite.
  engine::Collider2D& GoalTrigger();

  std::vector<std::string> Played() const { return _backend->PlayedNames(); }
  size_t PlayedCount(const std::string& clip) const;

  static engine::AudioClipPtr Clip(std::string name, double seconds);

  engine::LogCapture log;
  TempStore store;
  engine::Runtime runtime;
  engine::Scene& scene;
  engine::PhysicsWorld physics{runtime};
  engine::Input input{runtime};
  platform::MultiplayerService net{runtime};

 private:
  int32_t NextViewId() { return ++_lastViewId; }

  engine::NullAudioBackend* _backend;
  engine::AudioSystem _audio;
  int32_t _lastViewId = 0;
};

}  // namespace game::testing
