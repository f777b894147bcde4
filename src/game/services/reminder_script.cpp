#include "game/services/reminder_script.h"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/app/app_facts.h"
#include "engine/app/settings.h"
#include "engine/core/runtime.h"
#include "game/services/platform_services.h"
#include "platform/push/device_locale.h"

namespace game {

namespace {

constexpr size_t kMaxAppIdBytes = 64;  // what the push service accepts

int64_t UnixSeconds(std::chrono::system_clock::time_point moment) {
  return std::chrono::duration_cast<std::chrono::seconds>(moment.time_since_epoch()).count();
}

}  // namespace

std::string ReminderScript::_configuredAppId = ReminderScript::kDefaultAppId;

void ReminderScript::DefineSettings(engine::Settings& settings) {
  settings.Define(kAppIdSetting, std::string(kDefaultAppId),
                  "The app's identifier at the push service that delivers the reminders; 1 to 64 bytes.");
  settings.Define(kServerUrlSetting, std::string(kDefaultServerUrl),
                  "The push service that delivers the reminders: the plain-HTTP root of plunkfield-server.");
}

void ReminderScript::ApplySettings(const engine::Settings& settings) {
  const std::string& appId = settings.GetString(kAppIdSetting);
  if (appId.empty() || appId.size() > kMaxAppIdBytes) {
    throw std::invalid_argument(fmt::format("setting {}: the app id must be 1 to {} bytes, not {}", kAppIdSetting,
                                            kMaxAppIdBytes, appId.size()));
  }
  _configuredAppId = appId;
}

ReminderScript::ReminderScript() : _appID(_configuredAppId) {}

void ReminderScript::Start() {
  if (auto* facts = GetRuntime().Service<engine::AppFacts>()) {
    const engine::Ref<ReminderScript> self(this);
    _pauseHandler = facts->OnPause.Add([self](bool pause) {
      if (ReminderScript* script = self.Get()) script->OnApplicationPause(pause);
    });
  }
  platform::PushClient* client = Client();
  if (!client) return;
  client->StartInit(_appID).HandleNotificationOpened(&ReminderScript::HandleNotificationOpened).EndInit();
  client->SetInFocusDisplaying(platform::InFocusDisplay::Notification);
}

void ReminderScript::Update() {
  if (platform::PushClient* client = Client()) client->Update(std::chrono::steady_clock::now());
}

void ReminderScript::OnDestroy() {
  if (!_pauseHandler) return;
  if (auto* facts = GetRuntime().Service<engine::AppFacts>()) facts->OnPause.Remove(*_pauseHandler);
  _pauseHandler.reset();
}

void ReminderScript::OnApplicationPause(bool pause) {
  platform::PushClient* client = Client();
  if (!pause || !client) return;
  client->IdsAvailable([client](const platform::PushIds& ids) {
    if (!ids.pushToken || !ids.userId) return;  // this device cannot receive notifications
    const platform::PushClient::Map map = ReminderMap(*ids.userId, std::chrono::system_clock::now(),
                                                      wire::CultureOfLocale(platform::SystemLanguageLocale()),
                                                      wire::CultureOfLocale(platform::DateCultureLocale()));
    client->PostNotification(
        map, [](const nlohmann::json&) {}, [](const nlohmann::json&) {});
  });
}

platform::PushClient::Map ReminderScript::ReminderMap(const std::string& userId,
                                                      std::chrono::system_clock::time_point now,
                                                      wire::DateCulture language, wire::DateCulture culture) {
  const char* text = language == wire::DateCulture::Indonesian ? kIndonesianText : kEnglishText;
  platform::PushClient::Map map = platform::PushClient::Map::object();
  map["contents"] = {{"en", text}};
  map["include_player_ids"] = platform::PushClient::Map::array({userId});
  map["send_after"] = wire::FormatUniversalFull(UnixSeconds(now + kDelay), culture);
  return map;
}

void ReminderScript::HandleNotificationOpened(const platform::OpenedNotification&) {}

// The game's services make the push client when first asked; without them, a client made by hand.
platform::PushClient* ReminderScript::Client() const {
  if (auto* services = GetRuntime().Service<PlatformServices>()) return &services->Push();
  return GetRuntime().Service<platform::PushClient>();
}

}  // namespace game
