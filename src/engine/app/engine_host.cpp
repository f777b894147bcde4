#include "engine/app/engine_host.h"

#include "engine/app/frame_clock.h"
#include "engine/app/frame_loop.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/audio/sdl_mixer_backend.h"
#include "engine/render/offscreen_backend.h"

namespace engine {
namespace {
constexpr const char* kPreferenceFileName = "prefs.sqlite";

std::unique_ptr<RenderBackend> MakeRenderBackend(const EngineHostOptions& options) {
  if (options.headless) return std::make_unique<OffscreenBackend>();
  return std::make_unique<WindowBackend>(WindowOptions{.renderer = options.windowRenderer});
}

std::unique_ptr<AudioBackend> MakeAudioBackend(bool headless) {
  if (headless) return std::make_unique<NullAudioBackend>();
  return SdlMixerBackend::CreateOrNull();
}

}  // namespace

EngineHost::EngineHost(const EngineHostOptions& options)
    : _headless(options.headless), _realTime(options.realTime), _runtime(std::make_unique<Runtime>(options.seed)) {
  _facts = std::make_unique<AppFacts>(options.dataDir);
  _runtime->SetService<AppFacts>(_facts.get());
  _prefs = PreferenceStore::Open(options.dataDir / kPreferenceFileName);
  _runtime->SetService<PreferenceStore>(_prefs.get());

  _events = std::make_unique<SdlEventPump>(*_runtime);
  _input = std::make_unique<Input>(*_runtime);
  _renderer = std::make_unique<Renderer>(*_runtime, MakeRenderBackend(options));
  _renderer->SetDrawOnDemand(options.headless && !options.drawEveryFrame);
  _input->SetOutputSize(_renderer->Backend().OutputWidth(), _renderer->Backend().OutputHeight());
  _ui = std::make_unique<UiSystem>(*_runtime, _renderer.get());
  _physics = std::make_unique<PhysicsWorld>(*_runtime);
  _audio = std::make_unique<AudioSystem>(*_runtime, MakeAudioBackend(options.headless));
  _toasts = std::make_unique<ToastOverlay>(*_runtime, _renderer.get());

  PlatformSignals& signals = _events->Signals();
  signals.QuitRequested.Add([this] { _facts->Quit(); });
  signals.PauseChanged.Add([this](bool paused) { _facts->NotifyPause(paused); });
  _facts->ApplyNeverSleep();
}

EngineHost::~EngineHost() {
  // Scenes go first so that their components still find every service on the way out.
  _runtime->Scenes().CloseAll();
  _runtime->FlushDestroys();
}

int64_t EngineHost::Run(std::optional<int64_t> maxFrames) {
  VirtualClock virtualClock;
  PacedClock pacedClock;
  FrameClock& clock = _headless && !_realTime ? static_cast<FrameClock&>(virtualClock) : pacedClock;
  return RunFrameLoop(*_runtime, clock, maxFrames, [this] { return _facts->QuitRequested(); });
}

}  // namespace engine
