/*
 * Builds the ball shop's panel and, separately, the shop button on the title. BuildShopUi makes
 * the card, fills it through the coin, pager and buy helpers, and stores the nodes that change in
 * MainUi. No price or balance is read here: those texts start as "0" or empty and wait for whoever
 * writes through the stored pointers.
 */
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/scenes/assets/game_art.h"
#include "game/scenes/data/ui_data.h"
#include "game/scenes/ui/main_ui.h"
#include "game/scenes/ui/ui_kit.h"

namespace game {
namespace {

void BuildCoinBalance(UiKit& kit, engine::GameObject& card, const GameArt& art, MainUi& ui) {
  const UiData& theme = kit.Theme();
  engine::GameObject& row = kit.Node("ShopCoinRow", card, {{0.5f, 1}, {0, -270}, {520, 110}, {0.5f, 1}});
  // The radius of 55 is half the row's height of 110, which gives the strip fully round ends.
  kit.Box("ShopCoinBack", row, {{0.5f, 0.5f}, {}, {520, 110}}, theme.colors.outline.WithAlpha(0.7f), 55);
  kit.Picture("ShopCoinIcon", row, {{0, 0.5f}, {70, 0}, {84, 84}}, art.uiCoin);
  ui.screens.txtShopCoin =
      &kit.Title("TxtShopCoin", row, {{0.5f, 0.5f}, {40, 2}, {360, 100}}, "0", theme.fonts.body * 1.3f, theme.colors.accent);
}

void BuildPager(UiKit& kit, engine::GameObject& card, const GameArt& art, MainUi& ui) {
  const UiData& theme = kit.Theme();
  // Shared by the disc, the ball and both arrows, so the pager moves as one row.
  const float y = 70;
  // Added before the ball so that it lies behind it. The radius of 250 is half of 500, which makes
  // the box a disc that shows 40 units around the 420 wide picture.
  kit.Box("ShopBallBack", card, {{0.5f, 0.5f}, {0, y}, {500, 500}}, theme.colors.secondary.WithAlpha(0.25f), 250);
  ui.screens.imgBall = &kit.Picture("ImgBall", card, {{0.5f, 0.5f}, {0, y}, {420, 420}}, art.uiBall);
  ui.buttons.shopLeft = &kit.Button(MainButtonNames::kShopLeft, card, {{0.5f, 0.5f}, {-350, y}, theme.layout.arrowButton},
                                    "", theme.colors.secondary, art.uiChevronLeft);
  ui.buttons.shopRight = &kit.Button(MainButtonNames::kShopRight, card, {{0.5f, 0.5f}, {350, y}, theme.layout.arrowButton},
                                     "", theme.colors.secondary, art.uiChevronRight);
}

// The buy button carries the shown skin's price; it is active only while that skin is for sale.
void BuildBuyButton(UiKit& kit, engine::GameObject& card, const GameArt& art, MainUi& ui) {
  const UiData& theme = kit.Theme();
  const engine::Vec2 size = theme.layout.button;
  // Gets an empty caption because its face is made of three children added below: the label on the
  // left, the coin near the middle and the price on the right.
  ui.buttons.shopBuy = &kit.Button(MainButtonNames::kShopBuy, card, {{0.5f, 0}, {0, 330}, size}, "", theme.colors.primary);
  engine::GameObject& button = ui.buttons.shopBuy->Object();
  kit.Title("BuyLabel", button, {{0, 0.5f}, {150, 4}, {260, size.y}}, theme.texts.buy, theme.fonts.button, theme.colors.text);
  kit.Picture("BuyCoinIcon", button, {{0.5f, 0.5f}, {20, 0}, {90, 90}}, art.uiCoin);
  ui.screens.txt_CoinPrice =
      &kit.Title("TxtCoinPrice", button, {{1, 0.5f}, {-150, 4}, {240, size.y}}, "", theme.fonts.button, theme.colors.accent);
  // The same object as buttons.shopBuy, so switching it off takes the label, coin and price with
  // it.
  ui.screens.btnCoinPrice = &button;
}

}  // namespace

void BuildShopUi(UiKit& kit, engine::GameObject& canvas, const GameArt& art, MainUi& ui) {
  const UiData& theme = kit.Theme();
  engine::GameObject& panel = kit.Panel("ShopMenu", canvas, false);
  ui.screens.shopMenu = panel.GetComponent<engine::UiGroup>();
  kit.Dim(panel);
  const float width = theme.layout.panelWidth;
  engine::GameObject& card = kit.Card("ShopCard", panel, {{0.5f, 0.5f}, {0, 0}, {width, 1420}});
  kit.Title("ShopTitle", card, {{0.5f, 1}, {0, -60}, {width - 80, 140}, {0.5f, 1}}, theme.texts.shopTitle, theme.fonts.heading,
            theme.colors.accent);
  BuildCoinBalance(kit, card, art, ui);
  BuildPager(kit, card, art, ui);
  // Starts empty. Measured from the card's bottom it sits at 500, above the buy button at 330 and
  // the back button at 130, so moving one of the three means checking the others.
  auto& message = kit.Label("TxtBuyValidation", card, {{0.5f, 0}, {0, 500}, {width - 120, 80}}, "", theme.fonts.body,
                            theme.colors.text);
  message.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
  ui.screens.txt_BuyValidation = &message;
  BuildBuyButton(kit, card, art, ui);
  ui.buttons.shopBack = &kit.Button(MainButtonNames::kShopBack, card, {{0.5f, 0}, {0, 130}, theme.layout.smallButton},
                                    theme.texts.back, theme.colors.secondary);
}

void BuildShopButton(UiKit& kit, engine::GameObject& title, MainUi& ui) {
  const UiData& theme = kit.Theme();
  ui.buttons.shop = &kit.Button(MainButtonNames::kShop, title, {{0.5f, 0}, {0, 760}, theme.layout.smallButton}, theme.texts.shop,
                                theme.colors.secondary);
}

}  // namespace game
