#include "game/shared/scene_data_check.h"

#include <spdlog/fmt/fmt.h>

#include "engine/core/log.h"

namespace game {

void LogMissingSceneData(std::string_view owner, std::initializer_list<SceneDataField> fields) {
  for (const SceneDataField& field : fields) {
    if (!field.given) engine::Log::Error(fmt::format("{}: the scene gives no {}", owner, field.name));
  }
}

}  // namespace game
