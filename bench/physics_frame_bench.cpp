// The cost of a game-shaped physics frame through the engine against a raw Box2D step of the same
// bodies, built directly with the Box2D API in the same run. The world: one dynamic ball and 14
// kinematic rows rising at 1-3 units/s that jump back to the bottom when they pass the top, each row
// carrying 7 lands of 2-3 fixtures (a solid box, a small solid goal post, on every other land a sensor).
// This is the engine's physics path alone; the game's whole frame in play against the step of its
// own world is BM_GameFrame in headless_game_bench.cpp.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include "engine/core/runtime.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"

namespace {

std::atomic<long> gAllocations{0};

}  // namespace

// Counts heap allocations, to show whether the steady state allocates. g++ takes the malloc/free pair
// inside replacement operators for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRows = 14;
constexpr int kLands = 7;
constexpr float kTop = 14;
constexpr float kSpawn = -14;
constexpr float kStep = 1.0f / 60.0f;
constexpr float kBallRadius = 0.5f;
const b2Vec2 kBallStart{0.3f, 10};

struct Part {
  b2Vec2 centre;
  b2Vec2 size;
  bool sensor;
};

float RowSpeed(int row) { return 1.0f + static_cast<float>(row % 3); }
float RowStartY(int row) { return kSpawn + 2.0f * static_cast<float>(row); }
float LandX(int land) { return -9.0f + 3.0f * static_cast<float>(land); }

// The parts of a land in its row's frame: the box, the goal post, and on every other land a sensor.
int LandParts(int row, int land, Part (&parts)[3]) {
  const float x = LandX(land);
  parts[0] = {{x, 0}, {2.0f, 0.5f}, false};
  parts[1] = {{x + 0.9f, 0.55f}, {0.1f, 0.6f}, false};
  if ((row + land) % 2 != 0) return 2;
  parts[2] = {{x, 0.5f}, {1.0f, 0.5f}, true};
  return 3;
}

bool BallLost(b2Vec2 p) { return p.y < -20 || p.x < -15 || p.x > 15; }

// The same world built on Box2D directly, stepped the way the engine's frame steps it.
class RawWorld {
 public:
  RawWorld() : _world({0, -9.81f}) {
    for (int r = 0; r < kRows; ++r) {
      b2BodyDef def;
      def.type = b2_kinematicBody;
      def.position = {0, RowStartY(r)};
      def.linearVelocity = {0, RowSpeed(r)};
      _rows[r] = _world.CreateBody(&def);
      for (int l = 0; l < kLands; ++l) {
        Part parts[3];
        for (int p = 0, n = LandParts(r, l, parts); p < n; ++p) {
          b2PolygonShape box;
          box.SetAsBox(parts[p].size.x / 2, parts[p].size.y / 2, parts[p].centre, 0);
          b2FixtureDef fixture;
          fixture.shape = &box;
          fixture.friction = 0.4f;
          fixture.isSensor = parts[p].sensor;
          _rows[r]->CreateFixture(&fixture);
        }
      }
    }
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = kBallStart;
    def.bullet = true;
    def.angularDamping = 0.05f;
    _ball = _world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = kBallRadius;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = 1.0f / (b2_pi * kBallRadius * kBallRadius);  // 1 kg, as the engine's default
    fixture.friction = 0.4f;
    _ball->CreateFixture(&fixture);
  }

  void Frame() {
    for (int r = 0; r < kRows; ++r) {
      _rows[r]->SetLinearVelocity({0, RowSpeed(r)});
      if (_rows[r]->GetPosition().y >= kTop) _rows[r]->SetTransform({0, kSpawn}, 0);
    }
    if (BallLost(_ball->GetPosition())) {
      _ball->SetTransform(kBallStart, 0);
      _ball->SetLinearVelocity({0, 0});
    }
    _world.Step(kStep, 8, 3);
  }

 private:
  b2World _world;
  b2Body* _rows[kRows] = {};
  b2Body* _ball = nullptr;
};

// A row script as the game has one: rise at its speed, jump back to the bottom past the top.
class BenchRow : public engine::Component {
 public:
  explicit BenchRow(float speed) : _speed(speed) {}
  void Awake() override { _body = Object().GetComponent<engine::Rigidbody2D>(); }
  void FixedUpdate() override {
    _body->SetVelocity({0, _speed});
    const engine::Vec3 local = GetTransform().LocalPosition();
    if (local.y >= kTop) GetTransform().SetLocalPosition({local.x, kSpawn, local.z});
  }

 private:
  float _speed;
  engine::Rigidbody2D* _body = nullptr;
};

class BenchBall : public engine::Component {
 public:
  void Awake() override { _body = Object().GetComponent<engine::Rigidbody2D>(); }
  void FixedUpdate() override {
    const engine::Vec2 p = _body->Position();
    if (!BallLost({p.x, p.y})) return;
    GetTransform().SetPosition({kBallStart.x, kBallStart.y, 0});
    _body->SetVelocity({});
  }

 private:
  engine::Rigidbody2D* _body = nullptr;
};

class EngineWorld {
 public:
  EngineWorld() : _scene(_runtime.Scenes().CreateScene("Bench")) {
    for (int r = 0; r < kRows; ++r) {
      engine::GameObject& row = _scene.CreateObject("Row");
      row.GetTransform().SetPosition({0, RowStartY(r), 0});
      row.AddComponent<engine::Rigidbody2D>().SetKinematic(true);
      row.AddComponent<BenchRow>(RowSpeed(r));
      for (int l = 0; l < kLands; ++l) AddLand(row, r, l);
    }
    engine::GameObject& ball = _scene.CreateObject("Ball");
    ball.GetTransform().SetPosition({kBallStart.x, kBallStart.y, 0});
    ball.AddComponent<engine::Rigidbody2D>();
    ball.AddComponent<engine::CircleCollider2D>().SetRadius(kBallRadius);
    ball.AddComponent<BenchBall>();
  }

  void Frame() { _runtime.RunFrame(kStep); }

 private:
  // A land object under the row, its box on the land itself and the other parts on children.
  void AddLand(engine::GameObject& row, int r, int l) {
    Part parts[3];
    const int n = LandParts(r, l, parts);
    engine::GameObject& land = _scene.CreateObject("Land", &row.GetTransform());
    land.GetTransform().SetLocalPosition({parts[0].centre.x, parts[0].centre.y, 0});
    land.AddComponent<engine::BoxCollider2D>().SetSize({parts[0].size.x, parts[0].size.y});
    for (int p = 1; p < n; ++p) {
      engine::GameObject& child = _scene.CreateObject("Part", &land.GetTransform());
      child.GetTransform().SetLocalPosition({parts[p].centre.x - parts[0].centre.x, parts[p].centre.y, 0});
      auto& box = child.AddComponent<engine::BoxCollider2D>();
      box.SetSize({parts[p].size.x, parts[p].size.y});
      box.SetTrigger(parts[p].sensor);
    }
  }

  engine::Runtime _runtime;
  engine::Scene& _scene;
  engine::PhysicsWorld _physics{_runtime};
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_PhysicsFrame(benchmark::State& state) {
  EngineWorld engineWorld;
  RawWorld rawWorld;
  for (int i = 0; i < 600; ++i) {  // reach the steady state: buffers grown, every row recycled
    engineWorld.Frame();
    rawWorld.Frame();
  }
  double engineTotal = 0, rawTotal = 0;
  long allocations = 0;
  for (auto _ : state) {
    const long before = gAllocations.load(std::memory_order_relaxed);
    const auto t0 = Clock::now();
    engineWorld.Frame();
    const auto t1 = Clock::now();
    allocations += gAllocations.load(std::memory_order_relaxed) - before;
    rawWorld.Frame();
    const auto t2 = Clock::now();
    engineTotal += Seconds(t1 - t0);
    rawTotal += Seconds(t2 - t1);
    state.SetIterationTime(Seconds(t1 - t0));
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["engine_frame_us"] = engineTotal / n * 1e6;
  state.counters["raw_box2d_step_us"] = rawTotal / n * 1e6;
  state.counters["ratio"] = engineTotal / rawTotal;
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
}

BENCHMARK(BM_PhysicsFrame)->UseManualTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
