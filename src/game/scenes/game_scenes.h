#pragma once

#include <filesystem>

#include "engine/core/scene_manager.h"

namespace engine {
class Settings;
}

namespace game {

// Adds the game's scenes to the build list: "Main" (build index 0) and "Loading" (build index 1),
// built from the data files in the folder named by the setting "game.data_dir". The data is read
// here, once: a bad file throws SceneDataError naming the file and key, before any scene loads. The
// art and sounds are made when a scene first loads and shared by every later load; they are kept
// between runs in the folder named by "game.asset_cache_dir".
void RegisterGameScenes(engine::SceneManager& scenes, const engine::Settings& settings);
// The same with the data in `dataFolder`.
void RegisterGameScenes(engine::SceneManager& scenes, const std::filesystem::path& dataFolder);

}  // namespace game
