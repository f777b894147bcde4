#pragma once

#include <string>

namespace platform {

// The locale names the device reports, from the environment as the C library reads it: the system
// language (LC_ALL, then LC_MESSAGES, then LANG) and the culture dates are written in (LC_ALL,
// then LC_TIME, then LANG). "" when none is set.
std::string SystemLanguageLocale();
std::string DateCultureLocale();

}  // namespace platform
