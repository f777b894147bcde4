/*
 * Builds the tutorial card showing its first page and gives MainUi the full lists of pictures and
 * texts. No clicks are handled here: the arrows, page counter and close button are stored for
 * other code to drive. The first picture and the first text appear together, so the two lists must
 * keep the same page order.
 */
#include "engine/core/game_object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/scenes/assets/game_art.h"
#include "game/scenes/data/game_data.h"
#include "game/scenes/ui/main_ui.h"
#include "game/scenes/ui/ui_kit.h"

namespace game {

// data.tutorial and art.tutorialPictures must each hold at least one entry, because front() on an
// empty container is undefined behaviour.
void BuildTutorialUi(UiKit& kit, engine::GameObject& canvas, const GameData& data, const GameArt& art, MainUi& ui) {
  const UiData& theme = kit.Theme();
  engine::GameObject& panel = kit.Panel("TutorialPanel", canvas, false);
  ui.screens.tutorialPanel = panel.GetComponent<engine::UiGroup>();
  LiftAboveBanner(kit, panel);  // the tall card would reach under the banner's strip
  kit.Dim(panel);
  const float width = 980;
  engine::GameObject& card = kit.Card("TutorialCard", panel, {{0.5f, 0.5f}, {0, 0}, {width, 1600}});
  kit.Title("TutorialTitle", card, {{0.5f, 1}, {0, -50}, {width - 80, 140}, {0.5f, 1}}, theme.texts.tutorialTitle,
            theme.fonts.heading * 0.9f, theme.colors.accent);

  const engine::Vec2 pictureSize{GameArt::kTutorialPictureWidth, GameArt::kTutorialPictureHeight};
  auto& picture = kit.Picture("TutorialImage", card, {{0.5f, 1}, {0, -210}, pictureSize, {0.5f, 1}}, art.tutorialPictures.front());
  ui.screens.tutoriaImage = &picture;
  ui.screens.tutoriaList = art.tutorialPictures;
  // The box covers 750 to 1090 units below the card's top, and the pager row sits at 1600 - 420 =
  // 1180, so a much taller box would run into it.
  auto& text = kit.Label("TutorialText", card, {{0.5f, 1}, {0, -750}, {width - 140, 340}, {0.5f, 1}}, data.tutorial.front().text,
                         theme.fonts.body, theme.colors.text);
  text.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Top);
  ui.screens.textTutorial_Tutorial = &text;
  // Appends, so a second build into the same MainUi would list the pages twice, while the picture
  // list above is simply replaced.
  for (const TutorialPage& page : data.tutorial) ui.screens.tutorialImageTextList_Tutorial.push_back(page.text);

  const float pagerY = 420;
  ui.screens.infoText_Tutorial =
      &kit.Title("TutorialPageText", card, {{0.5f, 0}, {0, pagerY}, {300, 100}}, "", theme.fonts.body, theme.colors.text);
  ui.buttons.tutorialLeft = &kit.Button(MainButtonNames::kTutorialLeft, card, {{0.5f, 0}, {-280, pagerY}, theme.layout.arrowButton},
                                        "", theme.colors.secondary, art.uiChevronLeft);
  ui.buttons.tutorialRight = &kit.Button(MainButtonNames::kTutorialRight, card, {{0.5f, 0}, {280, pagerY}, theme.layout.arrowButton},
                                         "", theme.colors.secondary, art.uiChevronRight);
  ui.buttons.closeTutorial = &kit.Button(MainButtonNames::kCloseTutorial, card, {{0.5f, 0}, {0, 150}, theme.layout.button},
                                         theme.texts.closeTutorial, theme.colors.primary);
  // Inactive from the start, so the card offers no close button until this object is activated,
  // which the pointer stored below makes possible.
  ui.buttons.closeTutorial->Object().SetActive(false);
  ui.screens.closeButton_Tutorial = &ui.buttons.closeTutorial->Object();
}

}  // namespace game
