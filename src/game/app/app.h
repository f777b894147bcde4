#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/app/engine_host.h"
#include "engine/app/script/script_runner.h"
#include "engine/app/settings.h"
#include "game/services/platform_services.h"

namespace game {

struct AppOptions {
  bool headless = false;
  uint64_t seed = 1;
  // Where progress, the log and screenshots go, by default the standard data folder; made absolute
  // and created.
  std::optional<std::filesystem::path> dataDir = std::nullopt;
  // Headless only: draw every frame instead of only the frames a screenshot asks for.
  bool drawEveryFrame = false;
  // Headless only: frames paced to real time (a race against another game).
  bool realTime = false;
  // The log also goes to plunkfield.log in the data folder.
  bool logToFile = false;
  // The autopilot plays (it lives in the persistent scene, across every reload).
  bool bot = false;
  // An input script to play, and where its screenshots go (by default shots/ in the data folder).
  std::optional<std::filesystem::path> script = std::nullopt;
  std::optional<std::filesystem::path> shotsDir = std::nullopt;
};

// The whole game for one run: applies the settings, opens the data folder, makes the engine's systems,
// the outside services' client sides and the scene list, in that order, and tears them down in the
// reverse order. The program and every test session assemble the game through this one class.
// Main thread only.
class App {
 public:
  // `settings` holds every game setting (DefineGameSettings) with this run's values loaded. Throws
  // what the parts throw: a setting that breaks its rules, a store that cannot be opened, a bad
  // script or scene data file, no window.
  App(const AppOptions& options, engine::Settings settings);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  engine::EngineHost& Host() { return *_host; }
  engine::Runtime& Runtime() { return _host->GetRuntime(); }
  PlatformServices& Services() { return *_services; }
  const std::filesystem::path& DataDir() const { return _dataDir; }
  // The input script's runner, or null without a script.
  const engine::ScriptRunner* Script() const { return _script.get(); }

  // Loads the first scene, "Main"; it takes over at the end of the next frame.
  void Start();
  // Runs frames until the app quits or `maxFrames` have run. Returns the frames run.
  int64_t Run(std::optional<int64_t> maxFrames);

 private:
  engine::Settings _settings;
  std::filesystem::path _dataDir;
  std::unique_ptr<engine::EngineHost> _host;
  std::unique_ptr<PlatformServices> _services;
  std::unique_ptr<engine::ScriptRunner> _script;
};

}  // namespace game
