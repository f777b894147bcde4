#include "game/app/game_settings.h"

#include "game/app/window_setting.h"
#include "game/gameplay/game_service_script.h"
#include "game/online/account_settings.h"
#include "game/online/network_script.h"
#include "game/store/security.h"
#include "game/store/security_settings.h"
#include "game/progress/time_script.h"
#include "game/scenes/game_data_setting.h"
#include "game/services/ad_settings.h"
#include "game/services/plugin_wrapper.h"
#include "game/services/reminder_script.h"
#include "platform/net/relay_link_settings.h"

namespace game {

void DefineGameSettings(engine::Settings& settings) {
  DefineSecuritySettings(settings);
  DefineGameDataSetting(settings);
  DefineTimeSettings(settings);
  DefineAccountSettings(settings);
  platform::DefineRelayLinkSettings(settings);
  PluginWrapper::DefineSettings(settings);
  GameServiceScript::DefineSettings(settings);
  ReminderScript::DefineSettings(settings);
  AdSettings::Define(settings);
  DefineWindowSetting(settings);
}

void ApplyGameSettings(const engine::Settings& settings) {
  Security::Configure(SecurityConstantsFromSettings(settings));
  ApplyTimeSettings(settings);
  NetworkScript::ConfigureAccounts(AccountSettingsFrom(settings));
  PluginWrapper::ApplySettings(settings);
  GameServiceScript::ApplySettings(settings);
  ReminderScript::ApplySettings(settings);
}

}  // namespace game
