#include "game/scenes/assets/game_art.h"

#include <spdlog/fmt/fmt.h>

#include <cmath>

#include "engine/render/procedural/art.h"
#include "game/scenes/assets/asset_cache.h"
#include "game/scenes/assets/scene_art.h"
#include "game/scenes/assets/tutorial_art.h"
#include "game/scenes/data/game_data.h"

namespace game {
namespace {

using engine::Color;
using engine::Vec2;

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kBottomCentre{0.5f, 0};
constexpr int32_t kLandVariants = 3;
constexpr float kUiPixelsPerUnit = 100;
// UI pictures are painted at this share of their canvas size: a phone shows the 1080-wide canvas at
// about half size, and painting big star bursts and pictures is slow.
constexpr float kUiArtScale = 0.6f;

int32_t UiPixels(float canvasUnits) { return std::max(1, static_cast<int32_t>(std::lround(canvasUnits * kUiArtScale))); }

int32_t WorldPixels(float units) {
  return std::max(1, static_cast<int32_t>(std::lround(units * GameArt::kWorldPixelsPerUnit)));
}

std::shared_ptr<engine::Sprite> World(const std::string& key, Vec2 pivot, const std::function<engine::Image()>& paint) {
  return AssetCache::Sprite(key, GameArt::kWorldPixelsPerUnit, pivot, paint);
}

std::shared_ptr<engine::Sprite> Ui(const std::string& key, const std::function<engine::Image()>& paint) {
  return AssetCache::Sprite(key, kUiPixelsPerUnit, kCentre, paint);
}

void LoadLands(GameArt& art, const RowsData& rows) {
  for (const LandSetData& set : rows.landSets) {
    const int32_t w = WorldPixels(set.landWidth), h = WorldPixels(rows.landThickness);
    for (uint32_t variant = 1; variant <= kLandVariants; ++variant) {
      art.lands[set.lands].push_back(World(fmt::format("land {}x{} #{}", w, h, variant), kCentre,
                                           [=] { return engine::PaintGrassPlatform(w, h, variant * 31 + 5); }));
    }
  }
}

std::string ColourKey(Color colour) { return fmt::format("{:.3f},{:.3f},{:.3f}", colour.r, colour.g, colour.b); }

// `danger` is the one colour of hazards (the theme's).
void LoadItems(GameArt& art, const WorldData& world, Color danger) {
  const int32_t ball = WorldPixels(world.ball.diameter * 1.6f);
  art.ball = World(fmt::format("ball {}", ball), kCentre, [=] { return engine::PaintFootball(ball); });
  const int32_t goalW = WorldPixels(world.goal.width), goalH = WorldPixels(world.goal.height);
  art.goal = World(fmt::format("goal {}x{}", goalW, goalH), kBottomCentre, [=] { return engine::PaintGoal(goalW, goalH); });
  const int32_t coin = WorldPixels(world.features.coinDiameter);
  art.coin = World(fmt::format("coin {}", coin), kCentre, [=] { return engine::PaintCoin(coin); });
  const int32_t cardW = WorldPixels(world.features.cardSize.x), cardH = WorldPixels(world.features.cardSize.y);
  art.yellowCard = World(fmt::format("field yellow card {}x{}", cardW, cardH), kCentre,
                         [=] { return PaintFieldCard(engine::CardColor::Yellow, cardW, cardH); });
  art.redCard = World(fmt::format("field red card {}x{}", cardW, cardH), kCentre,
                      [=] { return PaintFieldCard(engine::CardColor::Red, cardW, cardH); });
  const int32_t spikeW = WorldPixels(world.features.spikeWidth), spikeH = WorldPixels(world.features.spikeHeight);
  const int32_t spikes = std::max(2, static_cast<int32_t>(std::lround(world.features.spikeWidth / world.shaft.spikePitch * 1.5f)));
  art.spikeFeature = World(fmt::format("spike feature {}x{} {}", spikeW, spikeH, ColourKey(danger)), kBottomCentre,
                           [=] { return engine::PaintSpikeStrip(spikeW, spikeH, spikes, danger); });
  const int32_t dust = WorldPixels(0.8f);
  art.dust = World("dust", kCentre, [=] { return PaintDust(dust); });
}

void LoadShaft(GameArt& art, const WorldData& world, Color danger) {
  const ShaftData& shaft = world.shaft;
  const float stripWidth = shaft.innerWidth + 2 * shaft.wallThickness;
  const int32_t stripW = WorldPixels(stripWidth), stripH = WorldPixels(shaft.spikeDepth);
  const int32_t count = std::max(2, static_cast<int32_t>(std::lround(stripWidth / shaft.spikePitch)));
  art.spikeStrip = World(fmt::format("spike strip {}x{}/{} {}", stripW, stripH, count, ColourKey(danger)), kCentre,
                         [=] { return engine::PaintSpikeStrip(stripW, stripH, count, danger); });
  // The wall is long and plain: half the world density is plenty.
  const int32_t wallW = WorldPixels(shaft.wallThickness) / 2, wallH = WorldPixels(shaft.wallHeight) / 2;
  art.wall = World(fmt::format("wall {}x{}", wallW, wallH), kCentre, [=] { return PaintWall(wallW, wallH, 9); });
  const int32_t pitW = WorldPixels(stripWidth) / 2, pitH = WorldPixels(8) / 2;
  art.pitTop = World(fmt::format("pit top {}x{}", pitW, pitH), kCentre, [=] { return PaintPitBacking(pitW, pitH, false); });
  art.playfieldSheet = World("playfield sheet", kCentre, [] { return PaintPlayfieldSheet(64, 4); });
  art.pitBottom = World(fmt::format("pit bottom {}x{}", pitW, pitH), kCentre, [=] { return PaintPitBacking(pitW, pitH, true); });
}

void LoadBackdrop(GameArt& art, const BackdropData& backdrop) {
  const int32_t w = std::max(1, static_cast<int32_t>(std::lround(backdrop.size.x * backdrop.pixelsPerUnit)));
  const int32_t h = std::max(1, static_cast<int32_t>(std::lround(backdrop.size.y * backdrop.pixelsPerUnit)));
  const float ppu = backdrop.pixelsPerUnit;
  const uint32_t seed = backdrop.seed;
  const std::string key = fmt::format("stadium {}x{} #{}", w, h, seed);
  art.stadium = AssetCache::Sprite(key, ppu, kCentre, [=] { return engine::PaintStadium(w, h, seed); });
  art.stadiumUpper = AssetCache::Sprite(key + " upper", ppu, kCentre, [whole = art.stadium] {
    return CroppedRows(*whole->GetImage(), 0, StadiumLayout::kStandsBottom);
  });
  art.stadiumLower = AssetCache::Sprite(key + " lower", ppu, kCentre, [whole = art.stadium] {
    return CroppedRows(*whole->GetImage(), StadiumLayout::kStandsBottom, 1);
  });
  art.stadiumTier = AssetCache::Sprite(fmt::format("stadium tier {}x{} #{}", w, h, seed + 1), ppu, kCentre, [=] {
    return CroppedRows(engine::PaintStadium(w, h, seed + 1), StadiumLayout::kStandsTop, StadiumLayout::kStandsBottom);
  });
  const int32_t pitchH = std::max(1, static_cast<int32_t>(std::lround(backdrop.pitchDepth * ppu * 0.5f)));
  art.pitch = AssetCache::Sprite(fmt::format("pitch {}x{}", w / 2, pitchH), ppu * 0.5f, kCentre,
                                 [=] { return PaintPitch(std::max(1, w / 2), pitchH); });
  const std::pair<Color, Color> colours[] = {{{0.92f, 0.12f, 0.14f, 1}, Color::White()},
                                             {{0.12f, 0.32f, 0.86f, 1}, {1, 0.82f, 0.1f, 1}},
                                             {{0.1f, 0.62f, 0.3f, 1}, Color::White()}};
  const int32_t flagW = WorldPixels(backdrop.flagSize.x), flagH = WorldPixels(backdrop.flagSize.y);
  for (size_t i = 0; i < std::size(colours); ++i) {
    art.flags.push_back(World(fmt::format("flag {}x{} #{}", flagW, flagH, i), Vec2{0.06f, 0},
                              [=, colour = colours[i]] { return engine::PaintFlag(flagW, flagH, colour.first, colour.second); }));
  }
}

void LoadUi(GameArt& art, const GameData& data) {
  const Color gold{1, 0.78f, 0.18f, 1};
  art.uiBall = Ui("ui ball", [] { return engine::PaintFootball(UiPixels(420)); });
  art.uiCoin = Ui("ui coin", [] { return engine::PaintCoin(UiPixels(120)); });
  art.uiYellowCard = Ui("ui yellow card", [] { return engine::PaintCard(engine::CardColor::Yellow, UiPixels(72), UiPixels(100)); });
  art.uiRedCard = Ui("ui red card", [] { return engine::PaintCard(engine::CardColor::Red, UiPixels(72), UiPixels(100)); });
  art.uiArrowUp = Ui("ui arrow up", [] { return PaintArrowUp(UiPixels(90), UiPixels(120), Color{0.3f, 0.9f, 0.35f, 1}); });
  art.uiMarkerArrow = Ui("ui marker arrow", [] { return PaintArrowUp(UiPixels(90), UiPixels(120), Color::White()); });
  art.uiChevronLeft = Ui("ui chevron left", [] { return PaintChevronLeft(UiPixels(220), UiPixels(220), Color::White()); });
  art.uiChevronRight =
      Ui("ui chevron right", [] { return MirroredX(PaintChevronLeft(UiPixels(220), UiPixels(220), Color::White())); });
  art.uiBurst = Ui("ui burst", [] { return engine::PaintGoalBurst(UiPixels(560), Color{1, 0.55f, 0.1f, 1}); });
  art.uiMemeBurst = Ui("ui meme burst", [] { return engine::PaintGoalBurst(UiPixels(640), Color{0.85f, 0.2f, 0.85f, 1}); });
  art.uiSparkle = Ui("ui sparkle", [=] { return engine::PaintSparkle(UiPixels(120), gold); });
  const Color danger = data.ui.colors.danger;
  art.uiFreezeRing = Ui("ui freeze ring " + ColourKey(danger), [=] { return PaintFreezeRing(UiPixels(200), danger); });
  art.uiShare = Ui("ui share", [] { return PaintShareIcon(UiPixels(120), Color::White()); });
  for (const TutorialPage& page : data.tutorial) {
    const TutorialPicture picture = page.picture;
    art.tutorialPictures.push_back(Ui(fmt::format("tutorial {}", TutorialPictureName(picture)), [=] {
      return PaintTutorialPicture(picture, UiPixels(GameArt::kTutorialPictureWidth), UiPixels(GameArt::kTutorialPictureHeight));
    }));
  }
}

}  // namespace

GameArt LoadGameArt(const GameData& data) {
  GameArt art;
  LoadLands(art, data.world.rows);
  LoadItems(art, data.world, data.ui.colors.danger);
  LoadShaft(art, data.world, data.ui.colors.danger);
  LoadBackdrop(art, data.world.backdrop);
  LoadUi(art, data);
  return art;
}

}  // namespace game
