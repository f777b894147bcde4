#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "platform/games/games_client.h"

namespace engine {
class Settings;
}

namespace game {

// The game's door to the games service: signs the player in when it starts (as the player last
// signed in on this device; the sign-in button asks for a name), toggles the sign-in,
// opens the achievements and leaderboard screens, and reports achievement steps and high scores.
// Sign-in state belongs to the service's client, which is class-wide and outlives scene reloads;
// every report does nothing while signed out. Answers arrive in this script's Update, on the main
// thread; they act on whichever script is Instance() then, so a reload in between loses nothing
// but the answers' follow-ups of a script that is gone.
class GameServiceScript : public engine::Component {
 public:
  static constexpr const char* kServerUrlKey = "games.server_url";
  static constexpr const char* kTimeoutKey = "games.timeout_seconds";
  static constexpr const char* kPlayerNameKey = "GamesPlayerName";  // the remembered name, in the preferences

  // Asks the player for a name, offering the remembered one; answers none when the player backs out.
  using NameAnswer = std::function<void(std::optional<std::string> name)>;
  using NamePrompt = std::function<void(const std::string& remembered, NameAnswer answer)>;
  // The screens that show what the service keeps; the screens layer sets them.
  struct Screens {
    std::function<void()> achievements;
    std::function<void()> leaderboard;
  };

  static void DefineSettings(engine::Settings& settings);
  // Throws std::invalid_argument naming the setting for an unusable server address or time-out.
  static void ApplySettings(const engine::Settings& settings);
  // Replaces the client, signed out, with one for `configuration`, made when first asked for.
  static void Configure(platform::GamesClientConfiguration configuration);
  static platform::GamesClient& Client();
  static void SetNamePrompt(NamePrompt prompt);
  static void SetScreens(Screens screens);

  // The one live script, or null.
  static GameServiceScript* Instance();

  void Awake() override;
  void Start() override;
  void Update() override;

  void SignIn();
  void ShowAchievements();
  void ShowLeaderboards();
  void UpdateLeaderboards(int32_t score);
  void Update_Goal_Achievement(int32_t increaseValue);
  void Update_HandBall_Achievement(int32_t increaseValue);
  void Update_Out_Achievement(int32_t increaseValue);
  void Unlock_OnProgressGoal_Achievement(const std::string& achievementId, int32_t value);

 private:
  void StartInteractiveSignIn();
  void SignInAs(const std::string& name);
  static void SignInCallback(bool success);
  void UpdateAchievement(const std::string& achievementId, int32_t value);
  void UnlockAchievement(const std::string& achievementId);
  static std::string AchievementName(const std::string& id);
  std::string RememberedName();
};

}  // namespace game
