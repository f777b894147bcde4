#pragma once

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/runtime.h"
#include "engine/core/task.h"

namespace game {

// The game's sound player. Every cue gets a temporary object of its own, made from the sound source
// template (an object with an engine::AudioSource) under the player's object, placed at the main
// camera, played once at full volume scale and destroyed after the clip's length in real time, so
// cues overlap freely and outlast a paused or slowed game exactly as long as they sound.
//
// The first sound player to wake becomes Instance() and names each reference its scene data lacks;
// a second one destroys its whole object.
// Main thread only.
class AudioScript : public engine::Component {
 public:
  struct SceneData {
    engine::ObjectTemplate objSFXSource;
    engine::AudioClipPtr goalSound1;
    engine::AudioClipPtr goalSound2;          // sounds together with the first
    std::vector<engine::AudioClipPtr> cheer;  // one picked at random per cheer; at least one
    engine::AudioClipPtr coin;
    engine::AudioClipPtr button;
    engine::AudioClipPtr goDown;
    engine::AudioClipPtr longWhistle;
    engine::AudioClipPtr shortWhistle;
    engine::AudioClipPtr shortestWhistle;
    engine::AudioClipPtr bounceBall;
    engine::AudioClipPtr countdown;  // each number of the match-start countdown
    engine::AudioClipPtr kickOff;    // the countdown is over and play begins
  };

  explicit AudioScript(SceneData data) : _data(std::move(data)) {}

  // The one live sound player, or null.
  static AudioScript* Instance();

  void PlayGoal();
  void PlayCheer();
  void PlayCoin();
  void PlayButton();
  void PlayGoDown();
  void PlayLongWhistle();
  void PlayShortWhistle();
  void PlayShortestWhistle();
  void PlayBounceBall();
  void PlayCountdown();
  void PlayKickOff();

  void Awake() override;

 private:
  engine::GameObject* CamTrans();
  void Start_Audio(const engine::AudioClipPtr& clip);
  engine::Task OnStart_Audio(engine::Ref<engine::GameObject> tempObj, double clipLength);

  const SceneData _data;
  engine::Ref<engine::GameObject> _camTrans;
};

}  // namespace game
