#pragma once

#include <chrono>
#include <string>

#include "engine/core/component.h"
#include "platform/http/http_client.h"
#include "platform/http/server_url_setting.h"

namespace engine {
class Settings;
}

namespace game {

// Where the network clock asks for the time, and how long it waits for each phase of the answer.
struct TimeServerSettings {
  static constexpr const char* kUrlKey = "time.server_url";
  static constexpr const char* kTimeoutKey = "time.timeout_seconds";
  static constexpr const char* kDefaultUrl = platform::kLocalServerUrl;
  static constexpr double kDefaultTimeoutSeconds = 3.0;

  std::string url = kDefaultUrl;
  std::chrono::milliseconds timeout{static_cast<int64_t>(kDefaultTimeoutSeconds * 1000)};
};

// Declares "time.server_url" (plain HTTP; the root of plunkfield-server by default) and
// "time.timeout_seconds" (3 by default).
void DefineTimeSettings(engine::Settings& settings);

// Checks the two settings and hands them to TimeScript::Configure. Throws std::invalid_argument
// naming the key for an address that is not plain HTTP or a time-out that is not above 0 and at
// most 60 seconds.
void ApplyTimeSettings(const engine::Settings& settings);

// The network clock: reads the time from the "date" header of the time server's root and answers
// whether a day has passed since the recorded login ("LastLogin" in the scrambled store, kept as
// the header text exactly as received). Both times are read as UTC, so the day turns after 24 hours
// in every time zone. The Space key leaves the room and disconnects (the runtime's
// platform::MultiplayerService, when there is one) and reloads "Main" through the loading scene.
//
// Needs the runtime's PreferenceStore service for the check and its Input service for the key.
// Main thread only; the check blocks the frame until the server has answered or failed.
class TimeScript : public engine::Component {
 public:
  using DateTime = std::chrono::sys_seconds;
  static constexpr const char* kLastLoginKey = "LastLogin";
  static constexpr const char* kReloadSceneName = "Main";
  // 1 January of year 1, 00:00:00: what the times hold before anything was read.
  static constexpr DateTime kEarliest{std::chrono::sys_days{std::chrono::year{1} / std::chrono::January / 1}};

  // Process-wide, like the scrambler's constants: set once from the settings at start-up (tests
  // point it at their own server). The built-in defaults apply until then.
  static void Configure(TimeServerSettings settings);
  static const TimeServerSettings& Configuration();

  // The remembered clock while it lives; once it is gone, the first active TimeScript of the
  // loaded scenes, remembered from then on. Null when there is none.
  static TimeScript* Instance();

  // What the daily check found.
  enum class LoginCheck {
    SameDay,     // the recorded login is less than a day old
    NewDay,      // at least one whole day (24 hours, UTC) has passed since the recorded login
    FirstLogin,  // no login was recorded: "0", nothing, or a text that is not an HTTP date
  };

  // The daily check. For NewDay and FirstLogin the new header text is stored as the login; for
  // SameDay nothing is stored. A stored text that is not an HTTP date is logged, shows the toast
  // "Please connect to Internet" and is replaced, so it cannot block every later check. Logs the
  // recorded login read back ("MM/dd/yyyy HH:mm:ss"). A failed request, an error status, a missing
  // or malformed "date" header throws (platform::HttpError or std::runtime_error naming the URL),
  // and nothing is stored; so does a runtime without a store.
  LoginCheck CheckLastLogin();
  // CheckLastLogin() answered as a yes-or-no: true unless the login is of the same day.
  bool IsLastLogin_OneDaysAgo() { return CheckLastLogin() != LoginCheck::SameDay; }

  // What the latest check read: the recorded login, the header text and the time it gives.
  DateTime LastLoginDate() const { return lastLoginDate; }
  const std::string& NowTimeString() const { return nowTimeString; }
  DateTime NowTime() const { return nowTime; }

  void Awake() override;
  void Update() override;

 private:
  DateTime GetNetTime();

  DateTime lastLoginDate = kEarliest;
  std::string nowTimeString;
  DateTime nowTime = kEarliest;
  platform::HttpClient _client;
};

}  // namespace game
