#include "game/scenes/game_scenes.h"

#include <memory>

#include "engine/app/settings.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "game/scenes/assets/asset_cache.h"
#include "game/scenes/assets/game_art.h"
#include "game/scenes/assets/game_sounds.h"
#include "game/scenes/data/game_data.h"
#include "game/scenes/game_data_setting.h"
#include "game/scenes/loading/loading_scene.h"
#include "game/scenes/main/main_scene.h"

namespace game {

void RegisterGameScenes(engine::SceneManager& scenes, const engine::Settings& settings) {
  AssetCache::UseDiskFolder(std::filesystem::path(settings.GetString(kAssetCacheDirSetting)));
  RegisterGameScenes(scenes, std::filesystem::path(settings.GetString(kGameDataDirSetting)));
}

void RegisterGameScenes(engine::SceneManager& scenes, const std::filesystem::path& dataFolder) {
  const auto data = std::make_shared<const GameData>(LoadGameData(dataFolder));
  scenes.Register("Main", [data](engine::Scene& scene) {
    BuildMainScene(scene, *data, LoadGameArt(*data), SharedGameSounds());
  });
  scenes.Register("Loading", [data](engine::Scene& scene) { BuildLoadingScene(scene, *data, LoadGameArt(*data)); });
}

}  // namespace game
