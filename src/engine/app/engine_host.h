#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/app/app_facts.h"
#include "engine/audio/audio_system.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/input/sdl_event_pump.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/renderer.h"
#include "engine/render/window_backend.h"
#include "engine/ui/toast_overlay.h"
#include "engine/ui/ui_system.h"

namespace engine {

struct EngineHostOptions {
  bool headless = false;
  uint64_t seed = 1;
  std::filesystem::path dataDir;
  // Headless only: draw every frame instead of only the frames a screenshot asks for.
  bool drawEveryFrame = false;
  // Headless only: frames paced to real time instead of the virtual clock.
  bool realTime = false;
  // With a window: how it draws.
  WindowRenderer windowRenderer = WindowRenderer::Software;
};

// Owns the runtime and every engine system of one run of the program, wired for a window or for a
// headless run (off-screen pictures, no sound device, virtual clock), and registered as the
// runtime's services. Systems run in the order made here: events, input, UI pointers, physics,
// sound, then drawing. Main thread only.
class EngineHost {
 public:
  // Throws PreferenceStoreError when the store cannot be opened, std::runtime_error when no window
  // can be made.
  explicit EngineHost(const EngineHostOptions& options);
  ~EngineHost();
  EngineHost(const EngineHost&) = delete;
  EngineHost& operator=(const EngineHost&) = delete;

  Runtime& GetRuntime() { return *_runtime; }
  AppFacts& Facts() { return *_facts; }
  PreferenceStore& Prefs() { return *_prefs; }
  Renderer& GetRenderer() { return *_renderer; }
  Input& GetInput() { return *_input; }
  UiSystem& Ui() { return *_ui; }
  bool Headless() const { return _headless; }

  // Runs frames until the app quits or `maxFrames` have run: at 60 per second in a window, on the
  // virtual clock headless
  // (or at 60 per second there too when asked for real time). Returns the frames run.
  int64_t Run(std::optional<int64_t> maxFrames);

 private:
  bool _headless;
  bool _realTime;
  std::unique_ptr<Runtime> _runtime;
  std::unique_ptr<AppFacts> _facts;
  std::unique_ptr<PreferenceStore> _prefs;
  std::unique_ptr<Renderer> _renderer;
  std::unique_ptr<SdlEventPump> _events;
  std::unique_ptr<Input> _input;
  std::unique_ptr<UiSystem> _ui;
  std::unique_ptr<PhysicsWorld> _physics;
  std::unique_ptr<AudioSystem> _audio;
  std::unique_ptr<ToastOverlay> _toasts;
};

}  // namespace engine
