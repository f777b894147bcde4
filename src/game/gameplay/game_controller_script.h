#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/runtime.h"
#include "engine/core/task.h"
#include "game/shared/game_enums.h"

namespace engine {
class Animator;
}

namespace game {

class CoinScript;
class LandsScript;
class PlayerAvatarScript;
class PlayerScript;
class UIScript;

// The state machine of one game in the scene "Main": places the land rows before play, starts play
// when the countdown ends, ramps up the rows' speed, counts the seconds played, ends the game when
// the ball hits a spike (high score, wallet, game-over menu), shows the goal effect and the meme.
// A controller lives for exactly one game: Restart reloads the scene. Start -> Play -> GameOver,
// nothing leads back.
//
// The first controller to wake becomes Instance(); a second one removes its own script (its object
// stays) and never acts; the first names each reference its scene data lacks. Reads "HighScore" from
// the runtime's engine::PreferenceStore service when the scene starts. Main thread only.
class GameControllerScript : public engine::Component {
 public:
  static constexpr const char* kHighScoreKey = "HighScore";
  static constexpr const char* kMainScene = "Main";

  struct SceneData {
    engine::Ref<UIScript> ui;
    engine::Ref<PlayerScript> player;  // the scene's own ball
    engine::Ref<PlayerAvatarScript> playerAvatar;
    engine::Ref<CoinScript> coin;
    std::vector<engine::Ref<engine::Animator>> flagBg;  // fired "Show" in index order
    float startYPos = 0;  // world height of row 0 before play; row i stands 2 units below row i - 1
    std::vector<engine::Ref<LandsScript>> lands;  // row 0 at the top
    float progress = 0;                           // start of the speed ramp
    float maxProgress = 3.25f;                    // cap of the ramp's position
    engine::ObjectTemplate goalEffect;            // shown for 1 s of game time on every goal
    engine::Ref<engine::GameObject> goalEffectParent;
    engine::Ref<engine::Animator> zindarAnim;  // the meme, fired "Show" on every third goal
  };

  explicit GameControllerScript(SceneData data);

  // What the screens and the daily challenges hear from a game; they sit above the controller and
  // subscribe themselves. Handlers run inside the call that raises them.
  // Play began and the play-time counter started: unfinished play-time challenges start from zero.
  engine::Event<> PlayTimesCountStarted;
  // The play-time counter stopped after `seconds` whole seconds of real time.
  engine::Event<int32_t> PlayTimesCounted;
  // The game ended with `score` goals, after the high score and the wallet were updated.
  engine::Event<int32_t> GameEnded;
  // The doubled coins were paid into the wallet.
  engine::Event<> DoubleCoinPaid;

  // The one live controller, or null.
  static GameControllerScript* Instance();

  GameStatus Status() const { return _status; }
  UIScript* UI() const { return _data.ui.Get(); }
  // The ball this device steers; an online match replaces it with the spawned networked ball.
  PlayerScript* Player() const { return _player.Get(); }
  void SetPlayer(PlayerScript* player);
  PlayerAvatarScript* PlayerAvatar() const { return _data.playerAvatar.Get(); }
  CoinScript* Coin() const { return _data.coin.Get(); }
  int32_t HighScore() const { return _highScore; }
  bool IsBeatHighScore() const { return _isBeatHighScore; }
  // The ramp's position without the cap; row features unlock at 3, 5 and 7.
  float TotalProgress() const { return totalProgress; }

  // Lays the rows out again (and, on the master client, draws their layouts). Every peer, when the
  // countdown begins.
  void InitiateGame();
  // Starts play: ball dynamic, speed ramp (its first step at once), play-time counter. Every peer,
  // when the countdown ends.
  void PlayGame();
  // Ends the game; called by this device's ball on a spike during play.
  void GameOver();
  // Counts the restart for the adverts between games, then reloads "Main" through the loading scene.
  void Restart();
  // The rewarded advert paid out: the game's coins go into the wallet a second time.
  void GetDoubleCoin();
  void ShowGoalEffect();
  void ShowZindarMeme();

  void Awake() override;
  void Start() override;

 private:
  // Goals of the game that just ended to the games service: steps, and the hat-trick at three.
  void ReportGoals(int32_t goals);
  void PlaceLands();
  void SetLandsSpeed(float speed);
  engine::Task OnSetFlagBg();
  engine::Task OnIncreaseSpeed();
  void StartCountPlayTimes();
  void StopCountPlayTimes();
  engine::Task OnCountPlayTimes();

  const SceneData _data;
  GameStatus _status = GameStatus::Start;
  engine::Ref<PlayerScript> _player;
  int32_t _highScore = 0;
  bool _isBeatHighScore = false;
  float progress;
  float totalProgress = 0;
  engine::TaskHandle onIncreaseSpeed;
  int32_t _playTimesInSecond = 0;
  engine::TaskHandle _onCountPlayTimes;
  bool _isDuplicate = false;
};

}  // namespace game
