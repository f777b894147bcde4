#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/script/script_command.h"
#include "engine/core/engine_system.h"
#include "engine/core/log.h"

namespace engine {

class Runtime;

// Plays an input script through the same paths as a player: UI clicks, keys and touches through the
// Input and UiSystem services, focus changes through the SdlEventPump, screenshots through the Renderer. Commands run in BeginFrame until one
// waits. At the end, or at the first failure (logged with the script's line), the app is asked to quit.
// A screenshot that cannot be saved is a failure, known in the frame that drew it.
// Registers itself as a system on construction. Main thread only.
class ScriptRunner : public EngineSystem {
 public:
  ScriptRunner(Runtime& runtime, std::vector<ScriptCommand> commands, std::filesystem::path shotsDir,
               std::string sourceName);
  ~ScriptRunner() override;
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  void BeginFrame() override;

  bool Finished() const { return _next >= _commands.size() || _failure->has_value(); }
  const std::optional<std::string>& Failure() const { return *_failure; }

 private:
  // Runs one command; false while it is still waiting.
  bool Step(const ScriptCommand& command);
  bool Expect(const ScriptCommand& command);
  void Fail(const ScriptCommand& command, const std::string& what);
  void Shot(const ScriptCommand& command);
  void ChangeFocus(const ScriptCommand& command);
  void End();

  Runtime& _runtime;
  std::vector<ScriptCommand> _commands;
  std::filesystem::path _shotsDir;
  std::string _sourceName;
  size_t _next = 0;
  bool _waiting = false;
  int64_t _waitUntilFrame = 0;
  double _waitUntilRealtime = 0;
  std::vector<ScriptCommand> _releaseNextFrame;
  // The log since the last expected line, for the next "expect": the newest lines only, so a long
  // run keeps a bounded log.
  static constexpr size_t kKeptLogLines = 10000;
  LogCapture _log{kKeptLogLines};
  // Shared with the renderer's screenshot callbacks, which may outlive the runner.
  std::shared_ptr<std::optional<std::string>> _failure = std::make_shared<std::optional<std::string>>();
  bool _ended = false;
};

}  // namespace engine
