#include "game/gameplay/game_service_script.h"

#include <spdlog/fmt/fmt.h>

#include <cmath>
#include <memory>
#include <stdexcept>

#include "engine/app/settings.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/runtime.h"
#include "game/gameplay/audio_script.h"
#include "game/gameplay/game_service_ids.h"
#include "game/store/game_store.h"
#include "game/store/scrambled_prefs.h"
#include "platform/http/http_url.h"
#include "platform/http/server_url_setting.h"

namespace game {
namespace {

constexpr double kDefaultTimeoutSeconds = 3.0;
constexpr double kMaxTimeoutSeconds = 60.0;
constexpr const char* kNoName = "0";  // what the preferences read for a key never written

struct ClassWide {
  platform::GamesClientConfiguration configuration;
  std::unique_ptr<platform::GamesClient> client;  // made when first asked for
  GameServiceScript::NamePrompt prompt;
  GameServiceScript::Screens screens;
  engine::Ref<GameServiceScript> instance;
};

ClassWide& Shared() {
  static ClassWide shared;
  return shared;
}

const char* TrueOrFalse(bool flag) { return flag ? "True" : "False"; }

}  // namespace

void GameServiceScript::DefineSettings(engine::Settings& settings) {
  settings.Define(kServerUrlKey, std::string(platform::kLocalServerUrl),
                  "The games service (achievements and the leaderboard): the plain-HTTP root of plunkfield-server.");
  settings.Define(kTimeoutKey, kDefaultTimeoutSeconds,
                  "Seconds each step of a games-service request may take; above 0, at most 60.");
  GameServiceIds::DefineSettings(settings);
}

void GameServiceScript::ApplySettings(const engine::Settings& settings) {
  platform::GamesClientConfiguration configuration;
  configuration.serverUrl = platform::HttpUrl::ServerRoot(platform::CheckedServerUrl(settings, kServerUrlKey));
  const double seconds = settings.GetDouble(kTimeoutKey);
  if (!(seconds > 0 && seconds <= kMaxTimeoutSeconds)) {
    throw std::invalid_argument(fmt::format("setting {}: the time-out must be above 0 and at most {} seconds, not {}",
                                            kTimeoutKey, kMaxTimeoutSeconds, seconds));
  }
  configuration.timeout = std::max(std::chrono::milliseconds(1), std::chrono::milliseconds(std::llround(seconds * 1000)));
  GameServiceIds::Configure(GameServiceIds::FromSettings(settings));
  Configure(std::move(configuration));
}

void GameServiceScript::Configure(platform::GamesClientConfiguration configuration) {
  Shared().configuration = std::move(configuration);
  Shared().client.reset();
}

platform::GamesClient& GameServiceScript::Client() {
  if (!Shared().client) Shared().client = std::make_unique<platform::GamesClient>(Shared().configuration);
  return *Shared().client;
}

void GameServiceScript::SetNamePrompt(NamePrompt prompt) { Shared().prompt = std::move(prompt); }

void GameServiceScript::SetScreens(Screens screens) { Shared().screens = std::move(screens); }

GameServiceScript* GameServiceScript::Instance() { return Shared().instance.Get(); }

void GameServiceScript::Awake() {
  if (GameServiceScript* existing = Instance(); existing && existing != this) {
    GetRuntime().Destroy(*this);
    return;
  }
  Shared().instance = this;
}

void GameServiceScript::Start() {
  if (Instance() != this) return;
  Client().SetDebugLog(true);
  // A reload of the scene finds the player still signed in; a fresh start signs in as the player
  // last signed in, without asking, so only the sign-in button ever opens the name prompt.
  if (Client().IsSignedIn()) return;
  const std::string remembered = RememberedName();
  if (remembered.empty()) {
    SignInCallback(false);
    return;
  }
  SignInAs(remembered);
}

void GameServiceScript::Update() {
  if (Instance() == this) Client().Poll();
}

void GameServiceScript::StartInteractiveSignIn() {
  const std::string remembered = RememberedName();
  const NamePrompt& prompt = Shared().prompt;
  if (!prompt) {
    if (remembered.empty()) {
      SignInCallback(false);
    } else {
      SignInAs(remembered);
    }
    return;
  }
  prompt(remembered, [](std::optional<std::string> name) {
    GameServiceScript* self = Instance();
    if (!name || !self) {
      SignInCallback(false);
      return;
    }
    self->SignInAs(*name);
  });
}

void GameServiceScript::SignInAs(const std::string& name) {
  Client().SignIn(name, [name](bool success) {
    if (success) {
      if (GameServiceScript* self = Instance()) {
        if (auto* store = GameStore(self->GetRuntime(), "GameServiceScript")) {
          ScrambledWrite(*store, kPlayerNameKey, name);
        }
      }
    }
    SignInCallback(success);
  });
}

std::string GameServiceScript::RememberedName() {
  auto* store = GameStore(GetRuntime(), "GameServiceScript");
  if (!store) return "";
  std::string name = ScrambledRead(*store, kPlayerNameKey);
  return name == kNoName ? "" : name;
}

void GameServiceScript::SignInCallback(bool success) {
  if (success) {
    engine::Log::Info("Signed in! as " + Client().UserName());
  } else {
    engine::Log::Info("(Tallowick) Sign-in failed...");
  }
}

void GameServiceScript::SignIn() {
  if (Client().IsSignedIn()) {
    Client().SignOut();
    return;
  }
  StartInteractiveSignIn();
}

void GameServiceScript::ShowAchievements() {
  if (!Client().IsSignedIn()) {
    engine::Log::Info("Cannot show Achievements, not logged in");
    return;
  }
  if (Shared().screens.achievements) Shared().screens.achievements();
}

void GameServiceScript::ShowLeaderboards() {
  if (!Client().IsSignedIn()) {
    engine::Log::Info("Cannot show leaderboard: not authenticated");
    return;
  }
  if (Shared().screens.leaderboard) Shared().screens.leaderboard();
}

void GameServiceScript::UpdateLeaderboards(int32_t score) {
  if (!Client().IsSignedIn()) return;
  Client().ReportScore(score, [score](bool success) {
    engine::Log::Info(fmt::format("Leaderboard Goal Highscore: {}; update success: {}", score, TrueOrFalse(success)));
  });
}

void GameServiceScript::Update_Goal_Achievement(int32_t increaseValue) {
  for (const std::string& id : GameServiceIds::Current().OfKind(AchievementKind::Goal)) UpdateAchievement(id, increaseValue);
}

void GameServiceScript::Update_HandBall_Achievement(int32_t increaseValue) {
  for (const std::string& id : GameServiceIds::Current().OfKind(AchievementKind::HandBall)) {
    UpdateAchievement(id, increaseValue);
  }
}

void GameServiceScript::Update_Out_Achievement(int32_t increaseValue) {
  for (const std::string& id : GameServiceIds::Current().OfKind(AchievementKind::Out)) UpdateAchievement(id, increaseValue);
}

void GameServiceScript::UpdateAchievement(const std::string& achievementId, int32_t value) {
  if (!Client().IsSignedIn()) return;
  Client().AddSteps(achievementId, value, [achievementId](bool success) {
    const std::optional<platform::AchievementState> state = Client().Lookup(achievementId);
    if (state && state->currentSteps >= state->totalSteps) {
      if (GameServiceScript* self = Instance()) self->UnlockAchievement(achievementId);
    }
    engine::Log::Info(fmt::format("Achievement {} updated; update success: {}", AchievementName(achievementId),
                                  TrueOrFalse(success)));
  });
}

void GameServiceScript::UnlockAchievement(const std::string& achievementId) {
  if (!Client().IsSignedIn()) return;
  Client().Unlock(achievementId, [achievementId](bool success) {
    if (AudioScript* audio = AudioScript::Instance()) audio->PlayCheer();
    engine::Log::Info(fmt::format("Achievement {} unlock; update success: {}", AchievementName(achievementId),
                                  TrueOrFalse(success)));
  });
}

void GameServiceScript::Unlock_OnProgressGoal_Achievement(const std::string& achievementId, int32_t value) {
  const std::optional<platform::AchievementState> state = Client().Lookup(achievementId);
  if (state && value >= state->totalSteps) UnlockAchievement(achievementId);
}

std::string GameServiceScript::AchievementName(const std::string& id) {
  return GameServiceIds::Current().AchievementName(id);
}

}  // namespace game
