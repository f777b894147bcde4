#include "game/scenes/data/game_data.h"

#include "wire/build_info.h"
#include "game/scenes/data/daily_challenge_list_data.h"
#include "game/scenes/data/data_table.h"

namespace game {

GameData LoadGameData(const std::filesystem::path& folder) {
  GameData data;
  data.world = ReadWorldData(DataFile::Load(folder / "main.toml").Root());
  data.ui = ReadUiData(DataFile::Load(folder / "ui.toml").Root());
  data.tutorial = ReadTutorialPages(DataFile::Load(folder / "tutorial.toml").Root());
  data.skins = LoadSkinCatalog(folder / SkinCatalog::kFileName);
  data.dailyChallenges = ReadDailyChallenges(DataFile::Load(folder / "daily_challenges.toml").Root());
  return data;
}

std::filesystem::path DefaultGameDataFolder() { return std::filesystem::path(wire::kSourceDir) / "data"; }

}  // namespace game
