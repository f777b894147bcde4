#include "game/scenes/game_data_setting.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/app/settings.h"
#include "game/scenes/data/game_data.h"

namespace game {
namespace {

std::string DefaultAssetCacheFolder() {
  const char* cacheHome = std::getenv("XDG_CACHE_HOME");
  if (cacheHome != nullptr && *cacheHome != '\0') return (std::filesystem::path(cacheHome) / "plunkfield").string();
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return (std::filesystem::path(home) / ".cache" / "plunkfield").string();
  return "";
}

}  // namespace

void DefineGameDataSetting(engine::Settings& settings) {
  settings.Define(kGameDataDirSetting, DefaultGameDataFolder().string(),
                  "Folder of the scenes' data files (main.toml, ui.toml, tutorial.toml)");
  settings.Define(kAssetCacheDirSetting, DefaultAssetCacheFolder(),
                  "Folder where the painted art and made sounds are kept between runs (empty: remake them each run)");
}

}  // namespace game
