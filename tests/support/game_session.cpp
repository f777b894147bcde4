/*
 * Builds a headless game::App from a test's options and drives it frame by frame, with helpers to
 * click, read and find what is on screen. The options become settings and a data folder, the app
 * is made from them, and Start loads the scene unless the test wants to do that itself. Game time
 * moves only through RunFrames, which the other running methods call, so a run does not depend on
 * the machine's speed except in RunUntilAnswered, which waits on real time.
 */
#include "support/game_session.h"

#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>

#include "engine/core/scene.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_text.h"
#include "game/app/game_settings.h"
#include "game/bot/bot_pilot.h"
#include "game/gameplay/game_controller_script.h"
#include "game/scenes/game_data_setting.h"

namespace test_support {

game::GameControllerScript& Controller() {
  game::GameControllerScript* controller = game::GameControllerScript::Instance();
  if (!controller) throw std::runtime_error("no game controller in the loaded scenes");
  return *controller;
}

// Answers false rather than throwing when no controller is loaded, so it can serve as a RunUntil
// condition while the menus are still up.
bool IsPlaying() {
  const game::GameControllerScript* controller = game::GameControllerScript::Instance();
  return controller && controller->Status() == game::GameStatus::Play;
}

GameSession::GameSession(GameSessionOptions options)
    : _ownDataDir(options.dataDir.empty() ? std::make_unique<TempFolder>("session") : nullptr) {
  engine::Settings settings;
  // The settings are defined before the environment is read into them. try_emplace adds the shared
  // cache folder only when the test has not named one, so a test's own value stands.
  game::DefineGameSettings(settings);
  // The art and sounds are kept in the build tree's cache, shared by the test programs and kept
  // out of the user's own cache; a test may name another folder.
  options.environment.try_emplace(engine::Settings::EnvironmentName(game::kAssetCacheDirSetting),
                                  PLUNKFIELD_TEST_ASSET_CACHE_DIR);
  settings.LoadEnvironment(options.environment);
  _app = std::make_unique<game::App>(game::AppOptions{.headless = true,
                                                      .seed = options.seed,
                                                      .dataDir = _ownDataDir ? _ownDataDir->Path() : options.dataDir,
                                                      .drawEveryFrame = options.drawEveryFrame},
                                     std::move(settings));
  if (options.start) Start();
}

GameSession::GameSession(uint64_t seed, std::filesystem::path dataDir, std::map<std::string, std::string> environment)
    : GameSession(GameSessionOptions{.seed = seed, .dataDir = std::move(dataDir), .environment = std::move(environment)}) {}

// The game goes first, while the log capture and the temporary data folder it may still write to
// exist.
GameSession::~GameSession() { _app.reset(); }

void GameSession::Start() {
  _app->Start();
  RunFrames(2);
}

void GameSession::RunFrames(int64_t count) {
  for (int64_t i = 0; i < count; ++i) Runtime().RunFrame(engine::GameTime::kFrameSeconds);
}

// The condition is tested before each frame and once more after the last, so a limit of 0 still
// tests it once and a condition met in the final frame counts as met.
bool GameSession::RunUntil(const std::function<bool()>& done, int64_t maxFrames) {
  for (int64_t i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    RunFrames(1);
  }
  return done();
}

// The sleep gives a server time to answer between frames. It also bounds the game time spent: 10 s
// at 1 ms or more a frame is about 10,000 frames at most, some 167 s of play.
bool GameSession::RunUntilAnswered(const std::function<bool()>& done) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    RunFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool GameSession::StartBotGame() {
  constexpr int64_t kMaxMenuFrames = 30 * 60;
  // The bot is left in place on return and goes on steering once play has begun.
  Runtime().Scenes().PersistentScene().CreateObject("Bot").AddComponent<game::BotPilot>();
  return RunUntil(IsPlaying, kMaxMenuFrames);
}

bool GameSession::Click(const std::string& buttonName) {
  const bool clicked = Host().Ui().Click(buttonName);
  // The frame runs whether or not the click landed, so a call costs exactly one frame either way.
  RunFrames(1);
  return clicked;
}

std::string GameSession::TextOf(const std::string& objectName) {
  engine::GameObject* object = Runtime().Find(objectName);
  const engine::UiText* text = object ? object->GetComponent<engine::UiText>() : nullptr;
  return text ? text->Text() : std::string();
}

bool GameSession::IsShown(const std::string& objectName) {
  engine::GameObject* object = Runtime().Find(objectName);
  if (!object) return false;
  // Walks from the object up to its root: one UI group with alpha 0 on the way hides it, while a
  // half-faded one still counts as shown.
  for (engine::Transform* at = &object->GetTransform(); at; at = at->Parent()) {
    if (const auto* group = at->Object().GetComponent<engine::UiGroup>(); group && group->Alpha() <= 0) return false;
  }
  return true;
}

std::vector<engine::GameObject*> GameSession::Named(const std::string& name) {
  std::vector<engine::GameObject*> found;
  engine::Scene* scene = Runtime().Scenes().ActiveScene();
  if (!scene) return found;
  for (const auto& object : scene->Objects()) {
    // Objects marked for destruction may still be in the scene's list, so they are passed over.
    // The pointers returned are borrowed from the scene and must not be kept past the object's
    // life.
    if (object->Name() == name && !object->IsDestroyMarked()) found.push_back(object.get());
  }
  return found;
}

}  // namespace test_support
