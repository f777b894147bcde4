#include "game/store/security_settings.h"

#include "wire/utf.h"

namespace game {

void DefineSecuritySettings(engine::Settings& settings) {
  const SecurityConstants defaults = SecurityConstants::Defaults();
  constexpr const char* kWarning = " Every stored key and value depends on it: changing it loses all saved progress.";
  settings.Define(std::string(kXorKeySetting), int64_t{defaults.xorKey},
                  std::string("XOR key of the scrambled store, 1 to 255.") + kWarning, true);
  settings.Define(std::string(kKeyFillerSetting), wire::Utf16ToUtf8(defaults.keyFiller),
                  std::string("Filler inside every stored key: 6 characters below U+0100.") + kWarning, true);
  settings.Define(std::string(kLongValueFillerSetting), wire::Utf16ToUtf8(defaults.longValueFiller),
                  std::string("Long filler of scrambled values: 8 characters below U+0100.") + kWarning, true);
  settings.Define(std::string(kShortValueFillerSetting), wire::Utf16ToUtf8(defaults.shortValueFiller),
                  std::string("Short filler of scrambled values: 6 characters below U+0100.") + kWarning, true);
}

SecurityConstants SecurityConstantsFromSettings(const engine::Settings& settings) {
  const int64_t xorKey = settings.GetInt(kXorKeySetting);
  SecurityConstants::CheckXorKey(xorKey);
  SecurityConstants constants{static_cast<int32_t>(xorKey), wire::Utf8ToUtf16(settings.GetString(kKeyFillerSetting)),
                              wire::Utf8ToUtf16(settings.GetString(kLongValueFillerSetting)),
                              wire::Utf8ToUtf16(settings.GetString(kShortValueFillerSetting))};
  constants.Validate();
  return constants;
}

}  // namespace game
