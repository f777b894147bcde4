#pragma once

#include "engine/app/settings.h"
#include "game/store/security_constants.h"

namespace game {

// Declares the scrambler's four settings ("security.xor_key" and the three fillers, as UTF-8
// text) with the released defaults. All are secret: --help and the log never show them.
void DefineSecuritySettings(engine::Settings& settings);

// The constants the settings hold, checked; throws std::invalid_argument naming the setting that
// breaks a rule of SecurityConstants. Pass the result to Security::Configure.
SecurityConstants SecurityConstantsFromSettings(const engine::Settings& settings);

}  // namespace game
