/*
 * Plays the game's sound cues. A Play method hands its clip to Start_Audio, which makes a
 * temporary sound object, moves it to the camera, starts the clip and leaves OnStart_Audio to
 * destroy the object later. Awake fills the one shared reference behind Instance, so callers get
 * null until a sound player has woken.
 */
#include "game/gameplay/audio_script.h"

#include <spdlog/fmt/fmt.h>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "game/gameplay/main_camera_node.h"
#include "game/shared/scene_data_check.h"

namespace game {
namespace {

engine::Ref<AudioScript>& TheInstance() {
  static engine::Ref<AudioScript> instance;
  return instance;
}

}  // namespace

AudioScript* AudioScript::Instance() { return TheInstance().Get(); }

void AudioScript::Awake() {
  if (AudioScript* existing = Instance(); existing && existing != this) {
    // The first player keeps the shared reference; returning here leaves it untouched and skips
    // the data check for the object being destroyed.
    GetRuntime().Destroy(Object());
    return;
  }
  TheInstance() = this;
  LogMissingSceneData("AudioScript", {{"objSFXSource", _data.objSFXSource},
                                      {"goalSound1", _data.goalSound1},
                                      {"goalSound2", _data.goalSound2},
                                      {"cheer", _data.cheer},
                                      {"coin", _data.coin},
                                      {"button", _data.button},
                                      {"goDown", _data.goDown},
                                      {"longWhistle", _data.longWhistle},
                                      {"shortWhistle", _data.shortWhistle},
                                      {"shortestWhistle", _data.shortestWhistle},
                                      {"bounceBall", _data.bounceBall},
                                      {"countdown", _data.countdown},
                                      {"kickOff", _data.kickOff}});
}

void AudioScript::PlayGoal() {
  Start_Audio(_data.goalSound1);
  Start_Audio(_data.goalSound2);
}

void AudioScript::PlayCheer() {
  if (_data.cheer.empty()) {
    engine::Log::Warning("AudioScript: no cheer clips in the scene data; the cheer is silent");
    return;
  }
  // With three clips the call is Range(0, 3) and the result indexes the list directly, so the
  // upper end has to be exclusive.
  const int32_t pick = GetRuntime().Rng().Range(0, static_cast<int32_t>(_data.cheer.size()));
  Start_Audio(_data.cheer[static_cast<size_t>(pick)]);
}

void AudioScript::PlayCoin() { Start_Audio(_data.coin); }
void AudioScript::PlayButton() { Start_Audio(_data.button); }
void AudioScript::PlayGoDown() { Start_Audio(_data.goDown); }
void AudioScript::PlayLongWhistle() { Start_Audio(_data.longWhistle); }
void AudioScript::PlayShortWhistle() { Start_Audio(_data.shortWhistle); }
void AudioScript::PlayShortestWhistle() { Start_Audio(_data.shortestWhistle); }
void AudioScript::PlayBounceBall() { Start_Audio(_data.bounceBall); }
void AudioScript::PlayCountdown() { Start_Audio(_data.countdown); }
void AudioScript::PlayKickOff() { Start_Audio(_data.kickOff); }

engine::GameObject* AudioScript::CamTrans() { return MainCameraNode(GetRuntime(), _camTrans); }

void AudioScript::Start_Audio(const engine::AudioClipPtr& clip) {
  if (!_data.objSFXSource) {
    engine::Log::Warning("AudioScript: no sound source template in the scene data; the cue is silent");
    return;
  }
  // Made under the player's own node straight away: the same as instantiating at the origin and
  // re-parenting with the world pose kept, and it lands in the player's scene.
  engine::GameObject& tempObj = GetRuntime().Instantiate(_data.objSFXSource, {}, {}, &GetTransform());
  // Without a camera the object stays where it was made and the cue still plays.
  if (engine::GameObject* camera = CamTrans()) tempObj.GetTransform().SetPosition(camera->GetTransform().Position());
  if (auto* source = tempObj.GetComponent<engine::AudioSource>()) {
    source->PlayOneShot(clip, 1);
  } else {
    engine::Log::Warning(fmt::format("AudioScript: sound source '{}' has no AudioSource", tempObj.Name()));
  }
  // Started even when no AudioSource was found, so the temporary object is removed in either case;
  // a null clip gives a wait of 0 seconds.
  StartTask("OnStart_Audio", OnStart_Audio(&tempObj, clip ? clip->LengthSeconds() : 0.0));
}

// Both parameters are taken by value, because the coroutine outlives the Start_Audio call that
// started it.
engine::Task AudioScript::OnStart_Audio(engine::Ref<engine::GameObject> tempObj, double clipLength) {
  co_await engine::WaitRealtime(clipLength);
  // The object may be gone before the wait ends, for example with its scene, and the reference
  // then tests false.
  if (tempObj) GetRuntime().Destroy(*tempObj);
}

}  // namespace game
