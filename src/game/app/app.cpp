#include "game/app/app.h"

#include <utility>

#include "engine/app/app_facts.h"
#include "engine/core/log.h"
#include "game/app/game_settings.h"
#include "game/app/window_setting.h"
#include "game/bot/bot_pilot.h"
#include "game/scenes/game_scenes.h"

namespace game {
namespace {

constexpr const char* kLogFileName = "plunkfield.log";

}  // namespace

App::App(const AppOptions& options, engine::Settings settings)
    : _settings(std::move(settings)), _dataDir(engine::ResolveDataFolder(options.dataDir)) {
  ApplyGameSettings(_settings);
  if (options.logToFile) engine::Log::OpenFile(_dataDir / kLogFileName);
  _host = std::make_unique<engine::EngineHost>(engine::EngineHostOptions{
      .headless = options.headless, .seed = options.seed, .dataDir = _dataDir, .drawEveryFrame = options.drawEveryFrame,
      .realTime = options.realTime,
      .windowRenderer = WindowRendererFromSettings(_settings)});
  _services = std::make_unique<PlatformServices>(Runtime(), _settings, options.headless);
  if (options.script) {
    _script = std::make_unique<engine::ScriptRunner>(Runtime(), engine::LoadScript(*options.script),
                                                     options.shotsDir ? *options.shotsDir : _dataDir / "shots",
                                                     options.script->filename().string());
  }
  if (options.bot) Runtime().Scenes().PersistentScene().CreateObject("Bot").AddComponent<BotPilot>(
        options.script ? BotPilot::Menus::LeftToScript : BotPilot::Menus::ClickedByBot);
  RegisterGameScenes(Runtime().Scenes(), _settings);
}

App::~App() {
  // Scenes go first, while every service they use is still there.
  Runtime().Scenes().CloseAll();
  Runtime().FlushDestroys();
  _script.reset();
  _services.reset();
  _host.reset();
}

void App::Start() { Runtime().Scenes().LoadScene(0); }

int64_t App::Run(std::optional<int64_t> maxFrames) { return _host->Run(maxFrames); }

}  // namespace game
