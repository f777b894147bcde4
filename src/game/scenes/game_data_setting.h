#pragma once

namespace engine {
class Settings;
}

namespace game {

// The folder of the scenes' data files (main.toml, ui.toml, tutorial.toml).
inline constexpr const char* kGameDataDirSetting = "game.data_dir";

// The folder where painted art and made sounds are kept between runs; empty keeps them in memory.
inline constexpr const char* kAssetCacheDirSetting = "game.asset_cache_dir";

// Declares kGameDataDirSetting with the source tree's data folder as its default, and
// kAssetCacheDirSetting with the user's cache folder ($XDG_CACHE_HOME/plunkfield, else
// ~/.cache/plunkfield; empty when neither is known).
void DefineGameDataSetting(engine::Settings& settings);

}  // namespace game
