#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "platform/http/server_url_setting.h"
#include "platform/push/push_client.h"
#include "wire/universal_date_time.h"

namespace engine {
class Settings;
}

namespace game {

// Whenever the player leaves the game, schedules a reminder for this device, 30 seconds later, to
// come back and play. Initialises the push client when the scene starts and keeps it polling, so
// a reminder that comes due while the game runs shows as a desktop notification.
class ReminderScript : public engine::Component {
 public:
  static constexpr const char* kAppIdSetting = "push.app_id";
  static constexpr const char* kServerUrlSetting = "push.server_url";
  static constexpr const char* kDefaultAppId = "plunkfield-reminders";
  static constexpr const char* kDefaultServerUrl = platform::kLocalServerUrl;
  static constexpr std::chrono::seconds kDelay{30};
  static constexpr const char* kIndonesianText = "Jangan sampai ketinggalan dari yang lain di Plunkfield";
  static constexpr const char* kEnglishText = "Don't miss the excitement play Plunkfield";

  static void DefineSettings(engine::Settings& settings);
  // Throws std::invalid_argument naming the key for an empty app id or one over 64 bytes.
  static void ApplySettings(const engine::Settings& settings);

  ReminderScript();

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool pause);

  // The notification a pause at `now` posts for the device `userId`.
  static platform::PushClient::Map ReminderMap(const std::string& userId, std::chrono::system_clock::time_point now,
                                               wire::DateCulture language, wire::DateCulture culture);

 private:
  static void HandleNotificationOpened(const platform::OpenedNotification& result);
  platform::PushClient* Client() const;

  std::string _appID;
  std::optional<engine::Event<bool>::HandlerId> _pauseHandler;

  static std::string _configuredAppId;
};

}  // namespace game
