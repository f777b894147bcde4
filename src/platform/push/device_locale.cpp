#include "platform/push/device_locale.h"

#include <cstdlib>
#include <initializer_list>

namespace platform {

namespace {

std::string FirstSet(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return "";
}

}  // namespace

std::string SystemLanguageLocale() { return FirstSet({"LC_ALL", "LC_MESSAGES", "LANG"}); }

std::string DateCultureLocale() { return FirstSet({"LC_ALL", "LC_TIME", "LANG"}); }

}  // namespace platform
