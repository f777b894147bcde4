#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/gameplay/wall_fit.h"
#include "game/shared/remote_call_names.h"

namespace engine {
class GameObject;
class Rigidbody2D;
}  // namespace engine

namespace platform {
class NetworkView;
}

namespace game {

// One rising row of lands. The row object carries a Rigidbody2D (kinematic) and a network view; each
// land of `lands` is a node whose child 0 is its decoration container: container child 0 is the goal
// (a SpriteRenderer whose own child 0 is the trigger tagged "Goal"), children 1..3 the optional
// features, which unlock at TotalProgress 3 (child 2), 5 (child 1) and 7 (child 3).
//
// Every fixed step the row rises at Speed units per second; on the master client a row whose local
// height reaches topPos jumps to spawnPos and draws a new layout. Only the master client draws; the
// layout reaches every peer as the remote call Call_GenerateLandLocate_RPC through the row's
// platform::NetworkView (called directly offline), which the row registers in Awake. Where the scene
// sets wallFit, each random layout is moved sideways between the walls by an amount its draws
// decide, so every peer places it alike. Who is master
// client comes from the runtime's platform::MultiplayerService; without one this peer is not.
// Main thread only.
class LandsScript : public engine::Component {
 public:
  static constexpr const char* Call_GenerateLandLocate = rpc::kGenerateLandLocate;

  struct SceneData {
    float speed = 1;                                     // world units per second, upwards
    float landPositionRange = 1;                         // upper end of each land's random extra spacing
    std::vector<engine::Ref<engine::GameObject>> lands;  // left to right
    bool isFirstPlane = false;                           // the next layout is the start layout
    // Spacing draws strictly inside (minIncludeRange, maxIncludeRange) are drawn again. Part of
    // [0, landPositionRange] must lie outside that band; a row whose band covers it all says so and
    // keeps its first draw.
    float minIncludeRange = 0.35f;
    float maxIncludeRange = 0.75f;
    float constantRange = 4;  // fixed spacing before each land
    float topPos = 14;        // local height at which the row recycles
    float spawnPos = -14;     // local height it jumps back to
    WallFit wallFit;          // moves each random layout sideways between the walls; unset by default
  };

  explicit LandsScript(SceneData data);

  void SetSpeed(float speed) { _speed = speed; }

  // Draws a layout and sends it to every peer; does nothing unless this peer is the master client.
  void GenerateLandLocate();
  // Builds the layout from its draws; every peer. Each array must hold one entry per land: a call
  // with any other length is logged and dropped.
  void Call_GenerateLandLocate_RPC(const std::vector<int32_t>& firstRandom, const std::vector<int32_t>& secondRandom,
                                   const std::vector<int32_t>& thirdRandom, const std::vector<float>& randomPos);

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

 private:
  struct Draws {
    std::vector<int32_t> firstRandom;
    std::vector<int32_t> secondRandom;
    std::vector<int32_t> thirdRandom;
    std::vector<float> randomPos;
  };

  bool IsMasterClient() const;
  // Whether a row that reaches the top is recycled here: by the master client, or by any peer while
  // the master is away, which lays out none, so the rows come round with the layouts they had until
  // the master is back.
  bool RecyclesHere() const;
  bool IsOfflineMode() const;
  bool BandCoversRange() const;
  float DrawSpacing();
  Draws DrawLayout();
  void ShowLand(engine::GameObject& land, float x, int32_t secondRandom, int32_t thirdRandom);
  void ShowFeature(engine::GameObject& container, int32_t thirdRandom);
  void ShowGoal(engine::GameObject& goal);
  engine::GameObject* PlayerTrans();
  platform::NetworkView* PV();

  const SceneData _data;
  float _speed;
  bool _isFirstPlane;
  engine::Ref<engine::Rigidbody2D> _rb;
  engine::Ref<engine::GameObject> _playerTrans;
  engine::Ref<platform::NetworkView> _pv;
};

}  // namespace game
