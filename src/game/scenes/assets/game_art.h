#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/render/sprite.h"

namespace game {

struct GameData;

// Every sprite of the game's scenes, painted once (AssetCache: per process, and kept between runs in
// its disk folder) at sizes taken from the data. World sprites are drawn at kWorldPixelsPerUnit and
// sized by their renderers; UI sprites at their canvas size. Pivots: the centre, except where noted.
struct GameArt {
  static constexpr float kWorldPixelsPerUnit = 100;
  static constexpr int32_t kTutorialPictureWidth = 820;  // canvas units
  static constexpr int32_t kTutorialPictureHeight = 500;

  // World.
  std::shared_ptr<engine::Sprite> ball;
  std::map<int32_t, std::vector<std::shared_ptr<engine::Sprite>>> lands;  // by the row's land count: variants
  std::shared_ptr<engine::Sprite> goal;   // pivot at the bottom centre; mouth facing left
  std::shared_ptr<engine::Sprite> coin;
  std::shared_ptr<engine::Sprite> yellowCard;
  std::shared_ptr<engine::Sprite> redCard;
  std::shared_ptr<engine::Sprite> spikeFeature;  // pivot at the bottom centre
  std::shared_ptr<engine::Sprite> spikeStrip;    // across the shaft, spikes up
  std::shared_ptr<engine::Sprite> wall;
  std::shared_ptr<engine::Sprite> pitTop;
  std::shared_ptr<engine::Sprite> pitBottom;
  std::shared_ptr<engine::Sprite> playfieldSheet;  // stretched over the shaft (its edges darker)
  // The stadium painting cut where its stands begin and end (StadiumLayout), so that more tiers of
  // stands can go between its upper part (sky and stands) and its lower part (boards and pitch).
  std::shared_ptr<engine::Sprite> stadiumUpper;
  std::shared_ptr<engine::Sprite> stadiumTier;  // stands of another painting
  std::shared_ptr<engine::Sprite> stadiumLower;
  std::shared_ptr<engine::Sprite> stadium;      // the whole painting
  std::shared_ptr<engine::Sprite> pitch;        // continues the stadium's pitch downwards
  std::vector<std::shared_ptr<engine::Sprite>> flags;  // pivot at the foot of the pole
  std::shared_ptr<engine::Sprite> dust;

  // UI.
  std::shared_ptr<engine::Sprite> uiBall;
  std::shared_ptr<engine::Sprite> uiCoin;
  std::shared_ptr<engine::Sprite> uiYellowCard;
  std::shared_ptr<engine::Sprite> uiRedCard;
  std::shared_ptr<engine::Sprite> uiArrowUp;
  std::shared_ptr<engine::Sprite> uiMarkerArrow;  // white: its user tints it
  std::shared_ptr<engine::Sprite> uiChevronLeft;
  std::shared_ptr<engine::Sprite> uiChevronRight;
  std::shared_ptr<engine::Sprite> uiBurst;
  std::shared_ptr<engine::Sprite> uiMemeBurst;
  std::shared_ptr<engine::Sprite> uiSparkle;
  std::shared_ptr<engine::Sprite> uiFreezeRing;  // round a frozen ball
  std::shared_ptr<engine::Sprite> uiShare;
  std::vector<std::shared_ptr<engine::Sprite>> tutorialPictures;  // one per page of the data
};

// Where engine::PaintStadium puts its stands, as shares of the painting's height from the top.
struct StadiumLayout {
  static constexpr float kStandsTop = 0.30f;
  static constexpr float kStandsBottom = 0.72f;
};

// The sprites for `data`: painted on first use, shared afterwards. Main thread only.
GameArt LoadGameArt(const GameData& data);

}  // namespace game
