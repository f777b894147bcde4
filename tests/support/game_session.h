#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/engine_host.h"
#include "engine/core/log.h"
#include "game/app/app.h"
#include "support/temp_folder.h"

namespace game {
class GameControllerScript;
}

namespace test_support {

// The game controller of the loaded scenes; throws when there is none.
game::GameControllerScript& Controller();
// Whether a game controller is loaded and its game in play.
bool IsPlaying();

struct GameSessionOptions {
  uint64_t seed = 1;
  // The data folder, given to play a second session on the same progress; by default a fresh
  // temporary one, removed with the session.
  std::filesystem::path dataDir = {};
  // Settings as PLUNKFIELD_* variables would set them.
  std::map<std::string, std::string> environment = {};
  // The off-screen renderer draws every frame, not only for screenshots.
  bool drawEveryFrame = false;
  // Loads "Main" and runs the two frames after which every Start has run; otherwise Start() does.
  bool start = true;
};

// The whole game as the program runs it headless, assembled by game::App from the shipped data (or
// the scene data folder named by the "game.data_dir" setting). Frames are exactly 1/60 s. The art
// and sounds are made once per test program and shared, as in the game.
class GameSession {
 public:
  explicit GameSession(GameSessionOptions options = {});
  explicit GameSession(uint64_t seed, std::filesystem::path dataDir = {},
                       std::map<std::string, std::string> environment = {});
  ~GameSession();

  engine::Runtime& Runtime() { return _app->Runtime(); }
  engine::EngineHost& Host() { return _app->Host(); }
  game::PlatformServices& Services() { return _app->Services(); }
  const std::filesystem::path& DataDir() const { return _app->DataDir(); }
  const engine::LogCapture& Log() const { return _log; }

  // Loads "Main" (it takes over at the end of the first frame) and runs two frames.
  void Start();
  void RunFrames(int64_t count);
  // Runs frames until `done` holds; false when `maxFrames` passed first.
  bool RunUntil(const std::function<bool()>& done, int64_t maxFrames);
  // Runs frames a millisecond of real time apart until `done` holds; false when 10 s of real time
  // passed first. For a server's answers, which come in real time, not game time.
  bool RunUntilAnswered(const std::function<bool()>& done);
  // Lets the autopilot play (it clicks through the menus and steers with the A and D keys, as a
  // player does) and runs until the ball is in play; false when that took more than 30 s.
  bool StartBotGame();
  // Clicks a button by object name through the UI's pointer path, then runs a frame; false when no
  // such button could be clicked.
  bool Click(const std::string& buttonName);
  // The text of the active text field named `objectName`, or "" when there is none.
  std::string TextOf(const std::string& objectName);
  bool IsShown(const std::string& objectName);
  // Every live object of the active scene named `name`.
  std::vector<engine::GameObject*> Named(const std::string& name);

 private:
  std::unique_ptr<TempFolder> _ownDataDir;  // when none was given; outlives the game
  engine::LogCapture _log;
  std::unique_ptr<game::App> _app;
};

}  // namespace test_support
