/*
 * Creates the canvas and runs the part builders on it in turn, collecting in one MainUi the
 * references that the caller gets back.
 */
#include "game/scenes/ui/main_ui.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_canvas.h"
#include "game/scenes/data/game_data.h"
#include "game/scenes/ui/daily_ui.h"
#include "game/scenes/ui/ui_kit.h"

namespace game {

MainUi BuildMainUi(engine::Scene& scene, const GameData& data, const GameArt& art) {
  UiKit kit(scene, data.ui);
  engine::GameObject& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<engine::UiCanvas>();
  MainUi ui;
  // Call order is drawing order: the pause overlay must follow the screens it covers, and the
  // adverts come last, above even that.
  BuildPlayUi(kit, canvas, art, ui);
  BuildEffectsUi(kit, canvas, data, art, ui);
  BuildMainMenuUi(kit, canvas, art, ui);
  BuildGameOverUi(kit, canvas, art, ui);
  BuildShopUi(kit, canvas, art, ui);
  BuildDailyUi(kit, canvas, art, ui);
  BuildLobbyUi(kit, canvas, art, ui);
  BuildTutorialUi(kit, canvas, data, art, ui);
  BuildGamesUi(kit, canvas, art, ui);
  BuildPauseUi(kit, canvas, ui);
  BuildAdvertUi(kit, canvas, art);
  return ui;
}

}  // namespace game
