#pragma once

#include <string_view>

namespace engine {
class PreferenceStore;
class Runtime;
}  // namespace engine

namespace game {

// The runtime's preference store, or null with a warning naming `user` (what then goes unread or
// unsaved), so a runtime built without storage still plays.
engine::PreferenceStore* GameStore(engine::Runtime& runtime, std::string_view user);

}  // namespace game
