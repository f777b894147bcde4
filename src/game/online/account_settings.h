#pragma once

#include <chrono>
#include <string>

#include "platform/http/server_url_setting.h"

namespace engine {
class Settings;
}

namespace game {

// The account service that keeps the shared statistics record, and the one account every device
// shares in it.
struct AccountSettings {
  static constexpr const char* kServerUrlKey = "accounts.server_url";
  static constexpr const char* kTimeoutKey = "accounts.timeout_seconds";
  static constexpr const char* kUsernameKey = "accounts.username";
  static constexpr const char* kPasswordKey = "accounts.password";
  static constexpr const char* kDefaultServerUrl = platform::kLocalServerUrl;
  static constexpr double kDefaultTimeoutSeconds = 3.0;
  static constexpr const char* kDefaultUsername = "PlunkfieldSharedStats";
  static constexpr const char* kDefaultPassword = "grass-rows-rise-2718";

  std::string serverUrl = kDefaultServerUrl;
  std::chrono::milliseconds timeout{static_cast<int64_t>(kDefaultTimeoutSeconds * 1000)};
  std::string username = kDefaultUsername;
  std::string password = kDefaultPassword;  // the pass phrase; only its hashed text is ever sent
};

// Declares the four "accounts.*" keys; the pass phrase is secret (--help shows "(secret)").
void DefineAccountSettings(engine::Settings& settings);

// The settings, checked: throws std::invalid_argument naming the key for an address that is not
// plain HTTP, a time-out not above 0 and at most 60 seconds, an account name that is not 1 to 64
// bytes of UTF-8, or a pass phrase that is empty or not UTF-8 (the message never shows its value).
AccountSettings AccountSettingsFrom(const engine::Settings& settings);

}  // namespace game
