/*
 * Runs the whole game inside a test by building the app headless and stepping its runtime frame by
 * frame. The constructor turns the given environment into settings, starts the app and runs the
 * first frames, so a test begins with the scenes loaded. After that time moves only when a test
 * asks for it, through RunFrames, RunUntil or Click, while TextOf and IsShown read the current
 * state without advancing it.
 */
#include "game_session.h"

#include <stdexcept>

#include "engine/ui/ui_group.h"
#include "game/gameplay/game_controller_script.h"
#include "engine/ui/ui_text.h"
#include "game/app/game_settings.h"

namespace scenario {

game::GameControllerScript& Controller() {
  game::GameControllerScript* controller = game::GameControllerScript::Instance();
  if (!controller) throw std::runtime_error("no game controller in the loaded scenes");
  return *controller;
}

// The emptiness check runs in the initializer list, before the body moves from dataDir. A folder
// is created only when the caller gave none.
GameSession::GameSession(uint64_t seed, std::filesystem::path dataDir,
                         const std::map<std::string, std::string>& environment)
    : _ownDataDir(dataDir.empty() ? std::make_unique<test_support::TempFolder>("scenario") : nullptr) {
  engine::Settings settings;
  game::DefineGameSettings(settings);
  settings.LoadEnvironment(environment);
  _app = std::make_unique<game::App>(
      game::AppOptions{.headless = true, .seed = seed, .dataDir = _ownDataDir ? _ownDataDir->Path() : std::move(dataDir)},
      std::move(settings));
  _app->Start();
  RunFrames(2);  // the load takes over at the end of the first frame; Start runs in the second
}

GameSession::~GameSession() {
  // The app goes first, while the log capture and the temporary folder it works with still exist.
  _app.reset();
}

void GameSession::RunFrames(int64_t count) {
  for (int64_t i = 0; i < count; ++i) Runtime().RunFrame(engine::GameTime::kFrameSeconds);
}

// The condition is tested before each frame and once more after the last, so one that already
// holds costs no frame, and a limit of 0 still tests it once.
bool GameSession::RunUntil(const std::function<bool()>& done, int64_t maxFrames) {
  for (int64_t i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    RunFrames(1);
  }
  return done();
}

// The frame runs even when the click was refused, so every call advances the game by one frame.
bool GameSession::Click(const std::string& buttonName) {
  const bool clicked = Host().Ui().Click(buttonName);
  RunFrames(1);
  return clicked;
}

std::string GameSession::TextOf(const std::string& objectName) {
  engine::GameObject* object = Runtime().Find(objectName);
  const engine::UiText* text = object ? object->GetComponent<engine::UiText>() : nullptr;
  return text ? text->Text() : std::string();
}

// Fading is inherited: one group with alpha 0 anywhere up the parent chain hides the object, even
// if its own group has alpha 1. An object with no group above it is shown as soon as it is found.
bool GameSession::IsShown(const std::string& objectName) {
  engine::GameObject* object = Runtime().Find(objectName);
  if (!object) return false;
  for (engine::Transform* at = &object->GetTransform(); at; at = at->Parent()) {
    if (const auto* group = at->Object().GetComponent<engine::UiGroup>(); group && group->Alpha() <= 0) return false;
  }
  return true;
}

}  // namespace scenario
