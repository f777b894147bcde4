#include "engine/app/script/script_runner.h"

#include <spdlog/fmt/fmt.h>

#include "engine/app/app_facts.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/input/sdl_event_pump.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {
constexpr int32_t kScriptFinger = 9;  // apart from real fingers and the mouse

// The first failure is the one reported; later ones follow from it.
void RecordFailure(std::optional<std::string>& failure, std::string what) {
  if (failure) return;
  failure = std::move(what);
  Log::Error(fmt::format("Script failed: {}", *failure));
}
}  // namespace

ScriptRunner::ScriptRunner(Runtime& runtime, std::vector<ScriptCommand> commands, std::filesystem::path shotsDir,
                           std::string sourceName)
    : _runtime(runtime), _commands(std::move(commands)), _shotsDir(std::move(shotsDir)), _sourceName(std::move(sourceName)) {
  _runtime.AddSystem(*this);
}

ScriptRunner::~ScriptRunner() { _runtime.RemoveSystem(*this); }

void ScriptRunner::BeginFrame() {
  if (_ended) return;
  Input* input = _runtime.Service<Input>();
  for (const ScriptCommand& release : _releaseNextFrame) {
    if (!input) break;
    if (release.kind == ScriptCommand::Kind::Press) input->InjectKeyUp(release.key);
    if (release.kind == ScriptCommand::Kind::Touch) input->InjectTouchUp(kScriptFinger, release.point);
  }
  _releaseNextFrame.clear();
  while (!Finished()) {
    if (!Step(_commands[_next])) return;
    ++_next;
    _waiting = false;
  }
  End();
}

void ScriptRunner::End() {
  _ended = true;
  if (!*_failure) Log::Info(fmt::format("Script {} finished", _sourceName));
  if (AppFacts* facts = _runtime.Service<AppFacts>()) facts->Quit();
}

void ScriptRunner::Fail(const ScriptCommand& command, const std::string& what) {
  RecordFailure(*_failure, fmt::format("{}:{}: {}", _sourceName, command.line, what));
}

void ScriptRunner::Shot(const ScriptCommand& command) {
  Renderer* renderer = _runtime.Service<Renderer>();
  if (!renderer) {
    Fail(command, "this run draws nothing to take a screenshot of");
    return;
  }
  const std::string where = fmt::format("{}:{}: ", _sourceName, command.line);
  renderer->RequestScreenshot(_shotsDir / command.text,
                              [failure = _failure, where](const std::optional<std::string>& reason) {
                                if (reason) RecordFailure(*failure, where + *reason);
                              });
}

bool ScriptRunner::Step(const ScriptCommand& command) {
  using Kind = ScriptCommand::Kind;
  const GameTime& time = _runtime.Time();
  Input* input = _runtime.Service<Input>();
  const bool needsInput = command.kind == Kind::Press || command.kind == Kind::Hold || command.kind == Kind::Release ||
                          command.kind == Kind::Touch || command.kind == Kind::TouchDown || command.kind == Kind::TouchUp;
  if (needsInput && !input) {
    Fail(command, "this run has no input");
    return true;
  }
  switch (command.kind) {
    case Kind::WaitFrames:
      if (!_waiting) {
        _waiting = true;
        _waitUntilFrame = time.FrameCount() + command.frames;
      }
      return time.FrameCount() >= _waitUntilFrame;
    case Kind::WaitSeconds:
      if (!_waiting) {
        _waiting = true;
        _waitUntilRealtime = time.RealtimeSinceStartup() + command.seconds;
      }
      return time.RealtimeSinceStartup() + 1e-9 >= _waitUntilRealtime;
    case Kind::Click: {
      UiSystem* ui = _runtime.Service<UiSystem>();
      if (!ui || !ui->Click(command.text)) Fail(command, fmt::format("no clickable button named '{}'", command.text));
      return true;
    }
    case Kind::Press:
      input->InjectKeyDown(command.key);
      _releaseNextFrame.push_back(command);
      return true;
    case Kind::Hold: input->InjectKeyDown(command.key); return true;
    case Kind::Release: input->InjectKeyUp(command.key); return true;
    case Kind::Touch:
      input->InjectTouchDown(kScriptFinger, command.point);
      _releaseNextFrame.push_back(command);
      return true;
    case Kind::TouchDown: input->InjectTouchDown(kScriptFinger, command.point); return true;
    case Kind::TouchUp: input->InjectTouchUp(kScriptFinger, command.point); return true;
    case Kind::Shot: Shot(command); return true;
    case Kind::Unfocus:
    case Kind::Focus: ChangeFocus(command); return true;
    case Kind::Expect: return Expect(command);
    case Kind::Quit: _next = _commands.size(); return true;
  }
  return true;
}

void ScriptRunner::ChangeFocus(const ScriptCommand& command) {
  SdlEventPump* pump = _runtime.Service<SdlEventPump>();
  if (!pump) {
    Fail(command, "this run has no window events");
    return;
  }
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = command.kind == ScriptCommand::Kind::Unfocus ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
  pump->Dispatch(event);
}

bool ScriptRunner::Expect(const ScriptCommand& command) {
  if (!_waiting) {
    _waiting = true;
    _waitUntilFrame = _runtime.Time().FrameCount() + command.frames;
  }
  if (_log.TakeThrough(command.text)) return true;
  if (_runtime.Time().FrameCount() >= _waitUntilFrame) {
    Fail(command, fmt::format("the log line \"{}\" did not come within {} frames", command.text, command.frames));
    return true;
  }
  return false;
}

}  // namespace engine
