#include "game/online/account_settings.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/app/settings.h"
#include "wire/utf.h"

namespace game {
namespace {

constexpr double kMaxTimeoutSeconds = 60.0;
constexpr size_t kMaxUsernameBytes = 64;  // what the service accepts

std::invalid_argument Refused(const char* key, const std::string& why) {
  return std::invalid_argument(fmt::format("setting {}: {}", key, why));
}

}  // namespace

void DefineAccountSettings(engine::Settings& settings) {
  settings.Define(AccountSettings::kServerUrlKey, std::string(AccountSettings::kDefaultServerUrl),
                  "The account service that keeps the shared statistics of the online lobby: the plain-HTTP root "
                  "of plunkfield-server.");
  settings.Define(AccountSettings::kTimeoutKey, AccountSettings::kDefaultTimeoutSeconds,
                  "Seconds each step of an account-service request may take (connecting, sending, receiving); "
                  "above 0, at most 60.");
  settings.Define(AccountSettings::kUsernameKey, std::string(AccountSettings::kDefaultUsername),
                  "Name of the one account whose data text holds the shared statistics, the same on every device; "
                  "1 to 64 bytes.");
  settings.Define(AccountSettings::kPasswordKey, std::string(AccountSettings::kDefaultPassword),
                  "Pass phrase of the shared statistics account, the same on every device; only its hashed text "
                  "is sent.",
                  true);
}

AccountSettings AccountSettingsFrom(const engine::Settings& settings) {
  AccountSettings checked;
  checked.serverUrl = platform::CheckedServerUrl(settings, AccountSettings::kServerUrlKey);
  const double seconds = settings.GetDouble(AccountSettings::kTimeoutKey);
  if (!(seconds > 0 && seconds <= kMaxTimeoutSeconds)) {
    throw Refused(
        AccountSettings::kTimeoutKey,
        fmt::format("the time-out must be above 0 and at most {} seconds, not {}", kMaxTimeoutSeconds, seconds));
  }
  checked.timeout = std::max(std::chrono::milliseconds(1), std::chrono::milliseconds(std::llround(seconds * 1000)));
  checked.username = settings.GetString(AccountSettings::kUsernameKey);
  if (checked.username.empty() || checked.username.size() > kMaxUsernameBytes || !wire::IsUtf8(checked.username)) {
    throw Refused(AccountSettings::kUsernameKey,
                  fmt::format("the account name must be 1 to {} bytes of UTF-8, not {} bytes", kMaxUsernameBytes,
                              checked.username.size()));
  }
  checked.password = settings.GetString(AccountSettings::kPasswordKey);
  if (checked.password.empty() || !wire::IsUtf8(checked.password)) {
    throw Refused(AccountSettings::kPasswordKey, "the pass phrase must be UTF-8 text of at least one character");
  }
  return checked;
}

}  // namespace game
