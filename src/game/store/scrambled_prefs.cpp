#include "game/store/scrambled_prefs.h"

#include <spdlog/fmt/fmt.h>

#include <optional>

#include "engine/core/log.h"
#include "wire/utf.h"
#include "engine/prefs/preference_store.h"
#include "game/store/security.h"
#include "game/shared/number_format.h"

namespace game {
namespace {

constexpr char16_t kDefault[] = u"0";

// The game has no way to repair a damaged value: it carries on as if none was stored. Its next
// write would replace the value for good, so the store as it was is kept first, and the warning
// says where, for whoever looks into it.
void WarnUnusable(const engine::PreferenceStore& store, std::string_view plainKey, std::string_view problem) {
  std::string kept;
  try {
    kept = fmt::format(" (the store as it was is kept in {})", store.KeepOriginal().string());
  } catch (const engine::PreferenceStoreError& error) {
    kept = fmt::format(" (and no copy of the store could be kept: {})", error.what());
  }
  engine::Log::Warning(fmt::format("Stored value of '{}' {}; using 0{}", plainKey, problem, kept));
}

template <typename T>
T ReadNumber(const engine::PreferenceStore& store, std::string_view plainKey,
             std::optional<T> (*parse)(std::string_view), std::string_view problem) {
  const std::optional<T> value = parse(ScrambledRead(store, plainKey));
  if (value) return *value;
  WarnUnusable(store, plainKey, problem);
  return T{0};
}

}  // namespace

std::string ScrambledRead(const engine::PreferenceStore& store, std::string_view plainKey) {
  const std::u16string stored =
      store.GetString(Security::EncriptMD5(wire::Utf8ToUtf16(plainKey)), Security::EncryptString(kDefault));
  const std::optional<std::u16string> plain = Security::DecriptString(stored);
  if (plain) return wire::Utf16ToUtf8(*plain);
  WarnUnusable(store, plainKey, "is unreadable");
  return wire::Utf16ToUtf8(kDefault);
}

int32_t ScrambledReadInt(const engine::PreferenceStore& store, std::string_view plainKey) {
  return ReadNumber<int32_t>(store, plainKey, &ParseInt32, "is not a whole number");
}

float ScrambledReadFloat(const engine::PreferenceStore& store, std::string_view plainKey) {
  return ReadNumber<float>(store, plainKey, &ParseFloatGeneral, "is not a number");
}

void ScrambledWrite(engine::PreferenceStore& store, std::string_view plainKey, std::string_view plainValue) {
  store.SetString(Security::EncriptMD5(wire::Utf8ToUtf16(plainKey)),
                  Security::EncryptString(wire::Utf8ToUtf16(plainValue)));
}

}  // namespace game
