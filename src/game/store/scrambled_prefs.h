#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class PreferenceStore;
}

namespace game {

// The two ways the game touches the preference store: the key is stored as
// Security::EncriptMD5(plain key) and the value as Security::EncryptString(plain value).
// Plain keys and values are UTF-8 here. Main thread only, like the store. A store error
// (engine::PreferenceStoreError) passes through.

// The plain value under `plainKey`, or "0" when there is none. A stored value too short to
// unscramble also reads as "0", with one warning naming the key and the copy of the store kept as it
// was (engine::PreferenceStore::KeepOriginal), since the game's next write replaces the value.
std::string ScrambledRead(const engine::PreferenceStore& store, std::string_view plainKey);

// The value read as a decimal int32_t; a value that is not one reads as 0, with the same warning.
int32_t ScrambledReadInt(const engine::PreferenceStore& store, std::string_view plainKey);

// The value read as a float in the general form (see FormatFloatGeneral); a value that is not
// one reads as 0, with the same warning.
float ScrambledReadFloat(const engine::PreferenceStore& store, std::string_view plainKey);

// Stores `plainValue` under `plainKey`, replacing what was there.
void ScrambledWrite(engine::PreferenceStore& store, std::string_view plainKey, std::string_view plainValue);

}  // namespace game
