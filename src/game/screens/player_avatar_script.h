#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/shared/player_avatar.h"

namespace engine {
class Sprite;
}

namespace game {

// The ball-skin keeper of "Main": the eight skins with their pictures, prices and unlock state, and
// the skin the ball wears. Ownership and the worn skin survive restarts through the scrambled
// preference store (the runtime's engine::PreferenceStore service; without it nothing is read or
// saved, logged): "AvatarUnlocked-0" .. "AvatarUnlocked-7" hold "1" for an owned skin and
// "CurrentAvatarType" the worn kind. Every save writes all of them.
//
// The list must hold exactly AvatarVariation::length entries, entry i of kind i, at least one of them
// available: the stored keys and the shop index it by kind. A list that breaks this is reported in
// Awake. When the scene starts the store is read and the worn skin goes on the ball (the sprite
// renderer of GameControllerScript::Instance()->Player()) and on the shop's ball picture; a worn skin
// that is not owned leaves both as the scene made them. Main thread only.
class PlayerAvatarScript : public engine::Component {
 public:
  static constexpr const char* kAvatarUnlockedKey = "AvatarUnlocked-";  // followed by the index
  static constexpr const char* kCurrentAvatarTypeKey = "CurrentAvatarType";

  struct SceneData {
    std::vector<PlayerAvatar> avatarVariationList;
    AvatarVariation currType = AvatarVariation::Ball;  // replaced from the store when the scene starts
  };

  explicit PlayerAvatarScript(SceneData data);

  const std::vector<PlayerAvatar>& AvatarVariationList() const { return _data.avatarVariationList; }
  AvatarVariation CurrType() const { return _data.currType; }
  // The skin the ball shows: CurrType when it is owned, otherwise the scene's own (Ball), which a
  // stored choice that is not owned leaves on it.
  AvatarVariation WornType() const;

  // Marks every entry of kind `avatar` as owned, then saves.
  void UnlockAvatar(AvatarVariation avatar);
  // When the last entry of kind `avatar` is owned: the ball and the shop picture wear it and the
  // choice is saved. Otherwise nothing changes and nothing is saved.
  void ChangeAvatar(AvatarVariation avatar);

  void Awake() override;
  void Start() override;

 private:
  static std::string UnlockedKey(size_t index);
  void LoadAvatarVariation();
  void SaveAvatarVariation();
  void ShowOnBallAndShop(const std::shared_ptr<engine::Sprite>& sprite);
  void ReportBrokenList() const;

  SceneData _data;  // ownership and the worn skin change at run time
};

}  // namespace game
