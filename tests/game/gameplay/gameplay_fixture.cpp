/*
 * Builds the small headless world that gameplay tests run in, and the scene objects they ask for.
 * The constructor registers the preference store with the runtime and puts the network service in
 * offline mode; the builders then add objects to one shared scene and return references or raw
 * pointers to them. A test builds what it needs, advances time with RunFrames and reads back the
 * clip names the audio back end recorded. Balls and rows take their view ids from one counter, so
 * no two of them share an id.
 */
#include "game/gameplay/gameplay_fixture.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "platform/net/network_view.h"

namespace game::testing {
namespace {

// Opens a construction bracket for the life of a builder.
class Construction {
 public:
  // Builders return the reference from their last AddComponent while this is still in scope, so
  // the final script is also added before the bracket closes.
  explicit Construction(engine::Runtime& runtime) : _runtime(runtime) { _runtime.BeginConstruction(); }
  ~Construction() { _runtime.EndConstruction(); }
  // A copy would end the same bracket a second time.
  Construction(const Construction&) = delete;
  Construction& operator=(const Construction&) = delete;

 private:
  engine::Runtime& _runtime;
};

// Copies the raw pointer out before ownership moves on, so the fixture can keep reading a back end
// it does not own.
std::unique_ptr<engine::NullAudioBackend> NewBackend(engine::NullAudioBackend*& raw) {
  auto backend = std::make_unique<engine::NullAudioBackend>();
  raw = backend.get();
  return backend;
}

}  // namespace

// _folder is declared first, so it exists by the time its path is opened here.
TempStore::TempStore() : _store(engine::PreferenceStore::Open(_folder / "prefs.db")) {}

GameplayFixture::GameplayFixture()
    : scene(runtime.Scenes().CreateScene("Main")), _audio(runtime, NewBackend(_backend)) {
  runtime.SetService<engine::PreferenceStore>(&store.Store());
  // net is built by its member initializer before this body runs, so it can be switched here.
  net.SetOfflineMode(true);
}

// Runs before any member is destroyed, so the runtime no longer points at the store while the rest
// is torn down.
GameplayFixture::~GameplayFixture() { runtime.SetService<engine::PreferenceStore>(nullptr); }

void GameplayFixture::RunFrames(int count) {
  // A count of zero or less runs no frame.
  for (int i = 0; i < count; ++i) runtime.RunFrame(engine::GameTime::kFrameSeconds);
}

engine::GameObject& GameplayFixture::MainCamera(engine::Vec3 at) {
  Construction building(runtime);
  engine::GameObject& camera = scene.CreateObject("Main Camera");
  camera.SetTag(engine::Camera::kMainCameraTag);
  camera.GetTransform().SetPosition(at);
  camera.AddComponent<engine::Camera>();
  return camera;
}

PlayerScript& GameplayFixture::Ball(engine::Vec2 at, PlayerScript::SceneData data, bool kinematic) {
  Construction building(runtime);
  engine::GameObject& ball = scene.CreateObject("Ball");
  ball.SetTag("Player");
  ball.GetTransform().SetPosition(at);
  ball.AddComponent<engine::Rigidbody2D>().SetKinematic(kinematic);
  ball.AddComponent<engine::CircleCollider2D>().SetRadius(0.5f);
  ball.AddComponent<engine::SpriteRenderer>();
  ball.AddComponent<platform::NetworkView>(NextViewId());
  scene.CreateObject("GroundCheck", &ball.GetTransform());
  return ball.AddComponent<PlayerScript>(std::move(data));
}

Row GameplayFixture::MakeRow(size_t landCount, LandsScript::SceneData data, engine::Vec2 at) {
  Construction building(runtime);
  Row row{&scene.CreateObject("Row"), nullptr, {}};
  row.object->GetTransform().SetPosition(at);
  row.object->AddComponent<engine::Rigidbody2D>().SetKinematic(true);
  row.object->AddComponent<platform::NetworkView>(NextViewId());
  for (size_t i = 0; i < landCount; ++i) {
    // Value-initialised, so the unused feature[0] is null.
    Land land{};
    land.land = &scene.CreateObject("Land" + std::to_string(i), &row.object->GetTransform());
    land.land->SetTag("Land");
    land.land->GetTransform().SetLocalPosition({100.0f + static_cast<float>(i), 0, 0});
    land.container = &scene.CreateObject("Decoration", &land.land->GetTransform());
    // Created before the features, so that the goal is child 0 of the container and feature k is
    // child k.
    land.goal = &scene.CreateObject("GoalPost", &land.container->GetTransform());
    land.goal->AddComponent<engine::SpriteRenderer>();
    land.trigger = &scene.CreateObject("GoalTrigger", &land.goal->GetTransform());
    land.trigger->SetTag("Goal");
    auto& sensor = land.trigger->AddComponent<engine::BoxCollider2D>();
    sensor.SetSize({0.5f, 0.2f});
    sensor.SetTrigger(true);
    for (size_t k = 1; k <= 3; ++k) {
      land.feature[k] = &scene.CreateObject("Feature" + std::to_string(k), &land.container->GetTransform());
    }
    // Both lists grow in step, so row.lands[i] is the script's land i.
    data.lands.emplace_back(land.land);
    row.lands.push_back(land);
  }
  // Added after the loop, because data is moved from here and must already list each land.
  row.script = &row.object->AddComponent<LandsScript>(std::move(data));
  return row;
}

engine::AudioClipPtr GameplayFixture::Clip(std::string name, double seconds) {
  // Adding 0.5 before the cast rounds to the nearest frame, so a product of 4409.7 gives 4410 and
  // not 4409.
  const auto frames = static_cast<size_t>(seconds * engine::AudioClip::kFrequency + 0.5);
  return std::make_shared<const engine::AudioClip>(std::move(name), 1, std::vector<int16_t>(frames, 0));
}

AudioScript& GameplayFixture::Audio(double clipSeconds) {
  Construction building(runtime);
  AudioScript::SceneData data;
  // Captures nothing, so it can still be called after this builder has returned.
  data.objSFXSource = [](engine::Scene& s, engine::Transform* parent) -> engine::GameObject& {
    engine::GameObject& source = s.CreateObject("SFX", parent);
    source.AddComponent<engine::AudioSource>();
    return source;
  };
  data.goalSound1 = Clip("goal1", clipSeconds);
  data.goalSound2 = Clip("goal2", clipSeconds);
  data.cheer = {Clip("cheer", clipSeconds)};
  data.coin = Clip("coin", clipSeconds);
  data.button = Clip("button", clipSeconds);
  data.goDown = Clip("goDown", clipSeconds);
  data.longWhistle = Clip("longWhistle", clipSeconds);
  data.shortWhistle = Clip("shortWhistle", clipSeconds);
  data.shortestWhistle = Clip("shortestWhistle", clipSeconds);
  data.bounceBall = Clip("bounceBall", clipSeconds);
  data.countdown = Clip("countdown", clipSeconds);
  data.kickOff = Clip("kickOff", clipSeconds);
  return scene.CreateObject("Audio").AddComponent<AudioScript>(std::move(data));
}

GameControllerScript& GameplayFixture::Controller(GameControllerScript::SceneData data) {
  Construction building(runtime);
  engine::GameObject& object = scene.CreateObject("GameController");
  // Replaces any coin the caller set, and must come before data is moved into the controller.
  data.coin = &object.AddComponent<CoinScript>(CoinScript::SceneData{});
  return object.AddComponent<GameControllerScript>(std::move(data));
}

engine::GameObject& GameplayFixture::Tagged(std::string tag) {
  // Uses tag as the name before the next line moves it away.
  engine::GameObject& object = scene.CreateObject(tag);
  object.SetTag(std::move(tag));
  return object;
}

engine::Collider2D& GameplayFixture::GoalTrigger() {
  engine::GameObject& post = scene.CreateObject("GoalPost");
  post.AddComponent<engine::SpriteRenderer>();
  engine::GameObject& trigger = scene.CreateObject("GoalTrigger", &post.GetTransform());
  trigger.SetTag("Goal");
  auto& sensor = trigger.AddComponent<engine::BoxCollider2D>();
  sensor.SetTrigger(true);
  return sensor;
}

size_t GameplayFixture::PlayedCount(const std::string& clip) const {
  // Played returns a new vector on each call, so one copy is kept for both begin and end to refer
  // to.
  const std::vector<std::string> names = Played();
  return static_cast<size_t>(std::count(names.begin(), names.end(), clip));
}

}  // namespace game::testing
