#pragma once

#include <filesystem>
#include <vector>

#include "game/progress/daily_challenge.h"
#include "game/scenes/data/tutorial_data.h"
#include "game/scenes/skin_catalog.h"
#include "game/scenes/data/ui_data.h"
#include "game/scenes/data/world_data.h"

namespace game {

// Everything the scenes are built from: data/main.toml, data/ui.toml, data/tutorial.toml,
// data/skins.toml and data/daily_challenges.toml.
struct GameData {
  WorldData world;
  UiData ui;
  std::vector<TutorialPage> tutorial;
  SkinCatalog skins;
  std::vector<DailyChallenge> dailyChallenges;
};

// Reads the files from `folder`. Throws SceneDataError naming the file and the key (or line and
// column) of the first problem.
GameData LoadGameData(const std::filesystem::path& folder);

// The source tree's data folder, where the game finds its data unless "game.data_dir" says otherwise.
std::filesystem::path DefaultGameDataFolder();

}  // namespace game
