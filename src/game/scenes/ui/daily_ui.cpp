#include "game/scenes/ui/daily_ui.h"

#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/procedural/art_canvas.h"
#include "engine/render/procedural/paint.h"
#include "engine/render/procedural/painter.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/gameplay/audio_script.h"
#include "game/screens/challenge_btn_script.h"
#include "game/scenes/assets/game_art.h"
#include "game/scenes/data/ui_data.h"
#include "game/scenes/ui/daily_content_stack.h"
#include "game/scenes/ui/ui_kit.h"

namespace game {
namespace {

constexpr const char* kClaimName = "ClaimBtn";
constexpr float kRowHeight = 230;
constexpr float kRowGap = 26;
constexpr int32_t kRows = 4;  // entries on a page
constexpr float kContentHeight = kRows * kRowHeight + (kRows - 1) * kRowGap;
constexpr int32_t kCheckPixels = 160;
constexpr float kContentTop = 230;      // from the card's top
constexpr float kBottomRow = 130;       // the close button's centre, from the card's bottom
constexpr float kPageArrow = 150;       // the page arrows' side
constexpr float kPageArrowGap = 40;     // between an arrow and the close button
constexpr float kPageTextHeight = 80;

// A page arrow's click, with the button sound first like every other button.
void TurnPage(const engine::Ref<DailyContentStack>& stack, void (DailyContentStack::*turn)()) {
  if (AudioScript* audio = AudioScript::Instance()) audio->PlayButton();
  if (DailyContentStack* target = stack.Get()) (target->*turn)();
}

// The pages of the content node (DailyContentStack): an arrow on each side of the close button, and
// the page's number between the list and that row.
void BuildPageControls(UiKit& kit, engine::GameObject& card, engine::GameObject& content, const GameArt& art) {
  const UiData& theme = kit.Theme();
  DailyContentStack::SceneData pages;
  pages.rowPitch = kRowHeight + kRowGap;
  pages.rowsPerPage = kRows;
  const engine::Vec2 arrowSize{kPageArrow, kPageArrow};
  const float arrowX = theme.layout.smallButton.x / 2 + kPageArrowGap + kPageArrow / 2;
  engine::UiButton& previous = kit.Button(DailyButtonNames::kPreviousPage, card,
                                          {{0.5f, 0}, {-arrowX, kBottomRow}, arrowSize}, "", theme.colors.secondary,
                                          art.uiChevronLeft);
  engine::UiButton& next = kit.Button(DailyButtonNames::kNextPage, card, {{0.5f, 0}, {arrowX, kBottomRow}, arrowSize},
                                      "", theme.colors.secondary, art.uiChevronRight);
  pages.previousPage = &previous;
  pages.nextPage = &next;
  const float pageTextTop = kContentTop + kContentHeight + kRowGap;
  const engine::Vec2 pageTextSize{theme.layout.panelWidth - 80, kPageTextHeight};
  pages.pageText = &kit.Title("DailyPageText", card, {{0.5f, 1}, {0, -pageTextTop}, pageTextSize, {0.5f, 1}}, "",
                              theme.fonts.small, theme.colors.textMuted);
  const engine::Ref<DailyContentStack> stack = &content.AddComponent<DailyContentStack>(std::move(pages));
  previous.OnClick().Add([stack] { TurnPage(stack, &DailyContentStack::ShowPreviousPage); });
  next.OnClick().Add([stack] { TurnPage(stack, &DailyContentStack::ShowNextPage); });
}

// A white tick on a green disc, the mark of a claimed reward.
std::shared_ptr<engine::Sprite> PaintCheckIcon(engine::Color disc) {
  engine::Image image = engine::ArtCanvas(kCheckPixels, kCheckPixels, "check icon");
  engine::Painter painter(image);
  const float side = static_cast<float>(kCheckPixels);
  painter.FillCircle({side / 2, side / 2}, side * 0.46f, engine::Paint::Solid(engine::Shade(disc, 0.6f)));
  painter.FillCircle({side / 2, side / 2 - side * 0.02f}, side * 0.42f, engine::Paint::Solid(disc));
  const engine::Vec2 tick[] = {{side * 0.28f, side * 0.50f}, {side * 0.44f, side * 0.66f}, {side * 0.73f, side * 0.34f}};
  painter.StrokePolyline(tick, side * 0.13f, engine::Paint::Solid(engine::Color::White()));
  return engine::Sprite::Create(std::move(image));
}

engine::GameObject& BuildEntry(engine::Scene& scene, engine::Transform* parent, const UiData& theme,
                               const std::shared_ptr<engine::Sprite>& coinIcon,
                               const std::shared_ptr<engine::Sprite>& checkIcon) {
  UiKit kit(scene, theme);
  const float width = theme.layout.panelWidth - 100;
  engine::GameObject& root = scene.CreateObject("ChallengeEntry", parent);
  root.AddComponent<engine::UiRect>(engine::Vec2{0.5f, 1}, engine::Vec2{}, engine::Vec2{width, kRowHeight},
                                    engine::Vec2{0.5f, 1});
  kit.Box("EntryBack", root, {{0.5f, 0.5f}, {}, {width, kRowHeight}}, theme.colors.outline.WithAlpha(0.55f), 40);
  ChallengeBtnScript::SceneData data;
  auto& text = kit.Label("TxtChallenge", root, {{0, 0.5f}, {40, 0}, {width - 380, kRowHeight - 30}, {0, 0.5f}}, "",
                         theme.fonts.body * 0.85f, theme.colors.text);
  text.SetAlignment(engine::HorizontalAlign::Left, engine::VerticalAlign::Middle);
  data.text = &text;
  const engine::Vec2 buttonSize{300, 150};
  engine::UiButton& claim =
      kit.Button(kClaimName, root, {{1, 0.5f}, {-30 - buttonSize.x / 2, 0}, buttonSize}, "", theme.colors.primary);
  data.claimBtn = &claim;
  data.iconBtn = &kit.Picture("IconBtn", claim.Object(), {{0, 0.5f}, {80, 0}, {96, 96}}, coinIcon);
  data.coinGet = &kit.Title("TxtCoinGet", claim.Object(), {{1, 0.5f}, {-90, 4}, {150, buttonSize.y}}, "",
                            theme.fonts.button * 0.9f, theme.colors.accent);
  data.coinIcon = coinIcon;
  data.checkIcon = checkIcon;
  root.AddComponent<ChallengeBtnScript>(std::move(data));
  return root;
}

}  // namespace

engine::ObjectTemplate DailyEntryTemplate(const UiData& theme, std::shared_ptr<engine::Sprite> coinIcon,
                                          std::shared_ptr<engine::Sprite> checkIcon) {
  return [theme = std::make_shared<const UiData>(theme), coinIcon = std::move(coinIcon),
          checkIcon = std::move(checkIcon)](engine::Scene& scene, engine::Transform* parent) -> engine::GameObject& {
    return BuildEntry(scene, parent, *theme, coinIcon, checkIcon);
  };
}

void BuildDailyUi(UiKit& kit, engine::GameObject& canvas, const GameArt& art, MainUi& ui) {
  const UiData& theme = kit.Theme();
  engine::GameObject& panel = kit.Panel("DailyChallengePanel", canvas, false);
  ui.screens.dailyChallengePanel = panel.GetComponent<engine::UiGroup>();
  kit.Dim(panel);
  const float width = theme.layout.panelWidth;
  engine::GameObject& card = kit.Card("DailyCard", panel, {{0.5f, 0.5f}, {0, 0}, {width, kContentHeight + 560}});
  kit.Title("DailyTitle", card, {{0.5f, 1}, {0, -60}, {width - 80, 140}, {0.5f, 1}}, theme.texts.dailyTitle,
            theme.fonts.heading * 0.68f, theme.colors.accent);
  engine::GameObject& content =
      kit.Node("ContentDailyChallenge", card, {{0.5f, 1}, {0, -kContentTop}, {width - 100, kContentHeight}, {0.5f, 1}});
  ui.screens.contentDailyChallenge = &content;
  ui.screens.objChallengeBtn = DailyEntryTemplate(theme, art.uiCoin, PaintCheckIcon(theme.colors.primary));
  ui.buttons.dailyClose = &kit.Button(DailyButtonNames::kClose, card,
                                      {{0.5f, 0}, {0, kBottomRow}, theme.layout.smallButton}, theme.texts.back,
                                      theme.colors.secondary);
  BuildPageControls(kit, card, content, art);
}

void BuildDailyButton(UiKit& kit, engine::GameObject& title, MainUi& ui) {
  const UiData& theme = kit.Theme();
  ui.buttons.daily = &kit.Button(DailyButtonNames::kOpen, title, {{0.5f, 0}, {0, 130}, theme.layout.smallButton},
                                 theme.texts.daily, theme.colors.secondary);
}

}  // namespace game
