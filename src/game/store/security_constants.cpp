#include "game/store/security_constants.h"

#include <spdlog/fmt/fmt.h>

#include <stdexcept>

namespace game {
namespace {

// The characters themselves stay out of the message: the settings mark the fillers secret.
void CheckFiller(std::u16string_view filler, size_t length, std::string_view setting) {
  if (filler.size() != length) {
    throw std::invalid_argument(
        fmt::format("setting '{}' must be {} characters long, not {}", setting, length, filler.size()));
  }
  for (size_t i = 0; i < filler.size(); ++i) {
    if (filler[i] >= 256) {
      throw std::invalid_argument(fmt::format(
          "setting '{}' has a character above U+00FF at position {}; every character must be below 256", setting,
          i + 1));
    }
  }
}

}  // namespace

SecurityConstants SecurityConstants::Defaults() {
  return SecurityConstants{0x5D, u"pF7kQz", u"Tr4vX9mB", u"hW2sNe"};
}

void SecurityConstants::CheckXorKey(int64_t key) {
  if (key < 1 || key > 255) {
    // The key is secret like the fillers: its value stays out of the message.
    throw std::invalid_argument(fmt::format("setting '{}' must be from 1 to 255", kXorKeySetting));
  }
}

void SecurityConstants::Validate() const {
  CheckXorKey(xorKey);
  CheckFiller(keyFiller, kKeyFillerLength, kKeyFillerSetting);
  CheckFiller(longValueFiller, kLongValueFillerLength, kLongValueFillerSetting);
  CheckFiller(shortValueFiller, kShortValueFillerLength, kShortValueFillerSetting);
}

}  // namespace game
