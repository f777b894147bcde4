#include "game/progress/time_script.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/app/settings.h"
#include "engine/core/game_object.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/prefs/preference_store.h"
#include "game/services/loading_controller.h"
#include "game/services/plugin_wrapper.h"
#include "game/store/scrambled_prefs.h"
#include "wire/http_date.h"
#include "platform/net/multiplayer_service.h"

namespace game {
namespace {

constexpr double kMaxTimeoutSeconds = 60.0;

TimeServerSettings& Configured() {
  static TimeServerSettings settings;
  return settings;
}

engine::Ref<TimeScript>& Cached() {
  static engine::Ref<TimeScript> instance;
  return instance;
}

// Every clock that has woken, in waking order: what Instance searches once the cached one is gone.
std::vector<engine::Ref<TimeScript>>& Awoken() {
  static std::vector<engine::Ref<TimeScript>> clocks;
  return clocks;
}

// The invariant culture's general date and time form, "MM/dd/yyyy HH:mm:ss".
std::string GeneralForm(TimeScript::DateTime time) {
  using namespace std::chrono;
  const sys_days days = floor<std::chrono::days>(time);
  const year_month_day date{days};
  const hh_mm_ss clock{time - days};
  return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", static_cast<unsigned>(date.month()),
                     static_cast<unsigned>(date.day()), static_cast<int>(date.year()), clock.hours().count(),
                     clock.minutes().count(), clock.seconds().count());
}

std::chrono::milliseconds CheckedTimeout(double seconds) {
  if (!(seconds > 0 && seconds <= kMaxTimeoutSeconds)) {
    throw std::invalid_argument(fmt::format("setting {}: the time-out must be above 0 and at most {} seconds, not {}",
                                            TimeServerSettings::kTimeoutKey, kMaxTimeoutSeconds, seconds));
  }
  return std::max(std::chrono::milliseconds(1), std::chrono::milliseconds(std::llround(seconds * 1000)));
}

}  // namespace

void DefineTimeSettings(engine::Settings& settings) {
  settings.Define(TimeServerSettings::kUrlKey, std::string(TimeServerSettings::kDefaultUrl),
                  "The time server of the daily challenges: a plain-HTTP address whose answer carries a \"date\" "
                  "header (plunkfield-server's root).");
  settings.Define(TimeServerSettings::kTimeoutKey, TimeServerSettings::kDefaultTimeoutSeconds,
                  "Seconds the network clock waits for each step of the time server's answer (connecting, "
                  "sending, receiving); above 0, at most 60.");
}

void ApplyTimeSettings(const engine::Settings& settings) {
  TimeServerSettings checked;
  checked.url = platform::CheckedServerUrl(settings, TimeServerSettings::kUrlKey);
  checked.timeout = CheckedTimeout(settings.GetDouble(TimeServerSettings::kTimeoutKey));
  TimeScript::Configure(std::move(checked));
}

void TimeScript::Configure(TimeServerSettings settings) { Configured() = std::move(settings); }

const TimeServerSettings& TimeScript::Configuration() { return Configured(); }

TimeScript* TimeScript::Instance() {
  engine::Ref<TimeScript>& cached = Cached();
  if (cached) return cached.Get();
  std::vector<engine::Ref<TimeScript>>& clocks = Awoken();
  std::erase_if(clocks, [](const engine::Ref<TimeScript>& clock) { return !clock; });
  const auto active = std::ranges::find_if(clocks, [](const engine::Ref<TimeScript>& clock) {
    return clock->Object().ActiveInHierarchy();
  });
  if (active == clocks.end()) return nullptr;
  cached = *active;
  return cached.Get();
}

void TimeScript::Awake() { Awoken().emplace_back(this); }

void TimeScript::Update() {
  const auto* input = GetRuntime().Service<engine::Input>();
  if (input && input->GetKeyDown(engine::KeyCode::Space)) {
    // As the restart does: still in the room, the reloaded scene's next connect would be refused
    // and its rows laid out for the old game.
    if (auto* network = GetRuntime().Service<platform::MultiplayerService>()) network->Disconnect();
    LoadingController::OpenScene(GetRuntime().Scenes(), kReloadSceneName);
  }
}

TimeScript::DateTime TimeScript::GetNetTime() {
  const TimeServerSettings& server = Configuration();
  const platform::HttpResponse response = _client.Get(server.url, server.timeout);
  if (!response.IsSuccess()) {
    throw std::runtime_error(
        fmt::format("GET {}: the time server answered with status {}", server.url, response.status));
  }
  const std::optional<std::string> date = response.headers.Find("date");
  if (!date) throw std::runtime_error(fmt::format("GET {}: the answer has no \"date\" header", server.url));
  nowTimeString = *date;
  const std::optional<DateTime> parsed = wire::ParseHttpDate(nowTimeString);
  if (!parsed) {
    throw std::runtime_error(fmt::format(
        "GET {}: the \"date\" header \"{}\" is not of the form \"ddd, dd MMM yyyy HH:mm:ss GMT\"", server.url,
        nowTimeString));
  }
  return *parsed;
}

TimeScript::LoginCheck TimeScript::CheckLastLogin() {
  nowTime = GetNetTime();
  auto* store = GetRuntime().Service<engine::PreferenceStore>();
  if (!store) {
    throw std::runtime_error(fmt::format("TimeScript: no preference store to keep \"{}\" in", kLastLoginKey));
  }
  const std::string stored = ScrambledRead(*store, kLastLoginKey);
  LoginCheck found = LoginCheck::FirstLogin;
  if (stored != "0") {
    // The stored text is a header as received: read it as the UTC time it states, like nowTime, so
    // the difference is real elapsed time whatever the device's time zone.
    const std::optional<DateTime> parsed = wire::ParseHttpDate(stored);
    lastLoginDate = parsed.value_or(kEarliest);
    engine::Log::Info(GeneralForm(lastLoginDate));
    if (parsed) {
      const auto elapsedDays = std::chrono::duration_cast<std::chrono::days>(nowTime - lastLoginDate).count();
      if (elapsedDays < 1) return LoginCheck::SameDay;
      found = LoginCheck::NewDay;
    } else {
      // Kept, it would answer the same at every check and no day would ever turn again.
      engine::Log::Warning(fmt::format(
          "TimeScript: the stored \"{}\" \"{}\" is not an HTTP date; it counts as no login and is replaced",
          kLastLoginKey, stored));
      // Without a bridge the toast cannot show; the answer stays the same.
      engine::GuardStep("TimeScript toast", [] { PluginWrapper::ShowToast("Please connect to Internet"); });
    }
  }
  ScrambledWrite(*store, kLastLoginKey, nowTimeString);
  return found;
}

}  // namespace game
