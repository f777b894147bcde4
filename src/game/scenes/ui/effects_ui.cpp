/*
 * Puts together what the game shows over play: the goal burst, the meme pop-up, the freeze badge
 * on the ball and the hazard banner. The goal effect is stored as a template that makes a fresh
 * object each time it is called, meant for the anchor node built beside it. The other three are
 * built here as nodes of the canvas and left to their components, which reveal, move and fade
 * them. The pointers that other code needs to start the meme and the goal effect go into MainUi;
 * the badge and the banner leave nothing there, as their components hold what they use. Each piece
 * turns raycast blocking off, so that touches reach the controls beneath it.
 */
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/animator.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/scenes/assets/game_art.h"
#include "game/scenes/data/game_data.h"
#include "game/scenes/effects/clear_of_ball.h"
#include "game/scenes/effects/effect_animation.h"
#include "game/scenes/effects/freeze_badge.h"
#include "game/scenes/effects/reveal_on_show.h"
#include "game/scenes/ui/hazard_announcer.h"
#include "game/scenes/ui/main_ui.h"
#include "game/scenes/ui/ui_kit.h"

namespace game {
namespace {

using engine::Vec2;

// Both effects fit the band between the score bar and the ball, or between the ball and the
// steering buttons (ClearOfBall picks the one away from the ball).
constexpr Vec2 kGoalEffectSize{440, 440};
constexpr Vec2 kMemeSize{460, 460};
// Shared by the meme and the hazard banner, so a change here alters the pop of both.
constexpr float kMemePopSeconds = 0.45f;

// The goal effect: a burst with "GOAL!" that pops up and fades within its second of life.
engine::ObjectTemplate GoalEffectTemplate(const UiData& theme, const GameArt& art) {
  // The theme and both sprites are captured by value, because the template is kept in MainUi and
  // can run long after the references passed in here have gone.
  return [theme, burst = art.uiBurst, sparkle = art.uiSparkle](engine::Scene& scene,
                                                              engine::Transform* parent) -> engine::GameObject& {
    // The kit is made anew on the scene the template is called with; the kit that built the menu
    // is not kept for it.
    UiKit kit(scene, theme);
    engine::GameObject& effect = scene.CreateObject("GoalEffect", parent);
    effect.AddComponent<engine::UiRect>(Vec2{0.5f, 0.5f}, Vec2{}, kGoalEffectSize);
    effect.AddComponent<engine::UiGroup>().SetBlocksRaycasts(false);
    kit.Picture("Burst", effect, {{0.5f, 0.5f}, {}, kGoalEffectSize}, burst);
    kit.Picture("Sparkle", effect, {{0.5f, 0.5f}, {170, 150}, {110, 110}}, sparkle);
    kit.Title("GoalText", effect, {{0.5f, 0.5f}, {0, 4}, {560, 170}}, theme.texts.goal, theme.fonts.heading,
              engine::Color::White());
    // Over its one second the burst grows from 0.2 of its size past full to 1.15 and settles at 1.
    // The fade starts at 0.65, which leaves the last 0.35 seconds for it.
    effect.AddComponent<EffectAnimation>(EffectAnimation::SceneData{
        .seconds = 1, .startScale = 0.2f, .peakScale = 1.15f, .endScale = 1, .fadeFrom = 0.65f});
    return effect;
  };
}

void BuildMeme(UiKit& kit, engine::GameObject& canvas, const GameData& data, const GameArt& art, MainUi& ui) {
  const UiData& theme = kit.Theme();
  // No drawn football here: on screen it reads as a second ball.
  engine::GameObject& meme = kit.Node("MemePopup", canvas, {{0.5f, 0.75f}, {}, kMemeSize});
  meme.AddComponent<engine::UiGroup>().SetBlocksRaycasts(false);
  meme.AddComponent<ClearOfBall>(ClearOfBall::SceneData{});
  kit.Picture("MemeBurst", meme, {{0.5f, 0.5f}, {}, kMemeSize}, art.uiMemeBurst);
  kit.Picture("MemeSparkle", meme, {{0.5f, 0.5f}, {-160, 140}, {110, 110}}, art.uiSparkle);
  kit.Picture("MemeSparkleRight", meme, {{0.5f, 0.5f}, {170, -120}, {90, 90}}, art.uiSparkle);
  kit.Title("MemeText", meme, {{0.5f, 0.5f}, {0, 4}, {700, 160}}, theme.texts.meme, theme.fonts.heading,
            theme.colors.accent);
  engine::TweenSettings pop;
  pop.kind = engine::TweenKind::PopIn;
  pop.duration = kMemePopSeconds;
  // MainUi keeps the animator itself, so playing the meme goes through this pointer. How long the
  // meme stays comes from the world data, not from the pop's duration.
  ui.meme = &meme.AddComponent<engine::Animator>(pop);
  meme.AddComponent<RevealOnShow>(RevealOnShow::SceneData{.hideAfterSeconds = data.world.effects.memeSeconds});
}

// A red-card freeze, shown on the ball: a ring round it and the seconds left above it.
void BuildFreezeBadge(UiKit& kit, engine::GameObject& canvas, const GameArt& art) {
  const UiData& theme = kit.Theme();
  // The badge is a node of one unit that starts at the canvas's corner. Its ring, card and number
  // are placed by offsets from its centre, so moving the node carries the three along.
  engine::GameObject& badge = kit.Node("FreezeBadge", canvas, {{0, 0}, {}, {1, 1}});
  auto& group = badge.AddComponent<engine::UiGroup>();
  group.SetBlocksRaycasts(false);
  // Hidden through the group's alpha, while the object itself stays active.
  group.SetAlpha(0);
  engine::UiImage& ring = kit.Picture("FreezeRing", badge, {{0.5f, 0.5f}, {}, {120, 120}}, art.uiFreezeRing);
  kit.Picture("FreezeCard", badge, {{0.5f, 0.5f}, {-40, 120}, {52, 72}}, art.uiRedCard);
  engine::UiText& seconds =
      kit.Title("FreezeSeconds", badge, {{0.5f, 0.5f}, {28, 122}, {110, 110}}, "", theme.fonts.hud * 0.8f,
                engine::Color::White());
  badge.AddComponent<FreezeBadge>(FreezeBadge::SceneData{
      .ring = ring.Object().GetComponent<engine::UiRect>(), .seconds = &seconds, .ringPerBall = 1.5f});
}

// The banner that names a kind of hazard the first time one shows, in a band clear of the ball.
void BuildHazardBanner(UiKit& kit, engine::GameObject& canvas) {
  const UiData& theme = kit.Theme();
  engine::GameObject& banner = kit.Node("HazardBanner", canvas, {{0.5f, 0.82f}, {}, {1000, 130}});
  banner.AddComponent<engine::UiGroup>().SetBlocksRaycasts(false);
  // The upper share repeats the height the node is anchored at, 0.82, so change the two together.
  banner.AddComponent<ClearOfBall>(ClearOfBall::SceneData{.upperShare = 0.82f, .lowerShare = 0.31f});
  kit.Box("HazardBannerBack", banner, {{0.5f, 0.5f}, {}, {1000, 130}}, theme.colors.danger, 40);
  engine::UiText& text = kit.Title("HazardText", banner, {{0.5f, 0.5f}, {0, 2}, {960, 110}}, "", theme.fonts.body * 0.85f,
                                   engine::Color::White());
  engine::TweenSettings pop;
  pop.kind = engine::TweenKind::PopIn;
  pop.duration = kMemePopSeconds;
  engine::Animator& animator = banner.AddComponent<engine::Animator>(pop);
  // Kept in a variable because the announcer's time below is worked out from it: the 2.5 seconds
  // before hiding plus the struct's own default fade.
  const RevealOnShow::SceneData reveal{.hideAfterSeconds = 2.5f};
  banner.AddComponent<RevealOnShow>(reveal);
  // An entry pairs a list of hazard names with one text, so yellow and red cards share a single
  // announcement.
  banner.AddComponent<HazardAnnouncer>(HazardAnnouncer::SceneData{
      .text = &text,
      .banner = &animator,
      .showSeconds = reveal.hideAfterSeconds + reveal.fadeSeconds,
      .hazards = {{{"Spike"}, theme.texts.newSpikes}, {{"YellowCard", "RedCard"}, theme.texts.newCards}}});
}

}  // namespace

void BuildEffectsUi(UiKit& kit, engine::GameObject& canvas, const GameData& data, const GameArt& art, MainUi& ui) {
  // The anchor, not the effect, carries ClearOfBall. The template centres its object in its
  // parent, so a goal effect made under this node appears wherever the anchor has been moved.
  ui.goalEffectParent = &kit.Node("GoalEffectAnchor", canvas, {{0.5f, 0.75f}, {}, kGoalEffectSize});
  ui.goalEffectParent->AddComponent<ClearOfBall>(ClearOfBall::SceneData{});
  ui.goalEffect = GoalEffectTemplate(kit.Theme(), art);
  BuildMeme(kit, canvas, data, art, ui);
  BuildFreezeBadge(kit, canvas, art);
  BuildHazardBanner(kit, canvas);
}

}  // namespace game
