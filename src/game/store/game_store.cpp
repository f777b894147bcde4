#include "game/store/game_store.h"

#include <spdlog/fmt/fmt.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/prefs/preference_store.h"

namespace game {

engine::PreferenceStore* GameStore(engine::Runtime& runtime, std::string_view user) {
  auto* store = runtime.Service<engine::PreferenceStore>();
  if (!store) engine::Log::Warning(fmt::format("{}: no preference store; nothing is read or saved", user));
  return store;
}

}  // namespace game
