#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/app/engine_host.h"
#include "engine/app/settings.h"
#include "engine/core/log.h"
#include "game/services/platform_services.h"
#include "support/temp_folder.h"

namespace game {
class GameControllerScript;
}

namespace scenario {

// The game controller of the loaded scenes; throws when there is none.
game::GameControllerScript& Controller();

// The whole game as the program runs it headless: the engine host, the platform services and the
// scene list from the shipped data, over a fresh data folder (or a given one, to play a second
// session on the same progress). `environment` overrides settings as PLUNKFIELD_* variables would.
// Frames are exactly 1/60 s.
class GameSession {
 public:
  explicit GameSession(uint64_t seed, std::filesystem::path dataDir = {},
                       const std::map<std::string, std::string>& environment = {});
  ~GameSession();

  engine::Runtime& Runtime() { return _host->GetRuntime(); }
  engine::EngineHost& Host() { return *_host; }
  game::PlatformServices& Services() { return *_services; }
  const std::filesystem::path& DataDir() const { return _dataDir; }
  const engine::LogCapture& Log() const { return _log; }

  void RunFrames(int64_t count);
  // Runs frames until `done` holds; false when `maxFrames` passed first.
  bool RunUntil(const std::function<bool()>& done, int64_t maxFrames);
  // Clicks a button by object name through the UI's pointer path.
  bool Click(const std::string& buttonName);
  // The text of the active text field named `objectName`, or "" when there is none.
  std::string TextOf(const std::string& objectName);
  bool IsShown(const std::string& objectName);

 private:
  std::unique_ptr<test_support::TempFolder> _ownDataDir;  // when none was given; outlives the game
  std::filesystem::path _dataDir;
  engine::LogCapture _log;
  engine::Settings _settings;
  std::unique_ptr<engine::EngineHost> _host;
  std::unique_ptr<game::PlatformServices> _services;
};

}  // namespace scenario
