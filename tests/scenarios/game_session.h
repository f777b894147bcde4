#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/app/engine_host.h"
#include "engine/core/log.h"
#include "game/app/app.h"
#include "support/temp_folder.h"

namespace game {
class GameControllerScript;
}

namespace scenario {

// The game controller of the loaded scenes; throws when there is none.
game::GameControllerScript& Controller();

// The whole game as the program runs it headless, assembled by game::App from the shipped data,
// over a fresh data folder (or a given one, to play a second
// session on the same progress). `environment` overrides settings as PLUNKFIELD_* variables would.
// Frames are exactly 1/60 s.
class GameSession {
 public:
  explicit GameSession(uint64_t seed, std::filesystem::path dataDir = {},
                       const std::map<std::string, std::string>& environment = {});
  ~GameSession();

  engine::Runtime& Runtime() { return _app->Runtime(); }
  engine::EngineHost& Host() { return _app->Host(); }
  game::PlatformServices& Services() { return _app->Services(); }
  const std::filesystem::path& DataDir() const { return _app->DataDir(); }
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
  engine::LogCapture _log;
  std::unique_ptr<game::App> _app;
};

}  // namespace scenario
