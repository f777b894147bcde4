#include "game/screens/player_avatar_script.h"

#include <spdlog/fmt/fmt.h>

#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui_image.h"
#include "game/gameplay/game_controller_script.h"
#include "game/store/game_store.h"
#include "game/gameplay/player_script.h"
#include "game/store/scrambled_prefs.h"
#include "game/screens/ui_script.h"

namespace game {
namespace {

constexpr const char* kWho = "PlayerAvatarScript";

}  // namespace

PlayerAvatarScript::PlayerAvatarScript(SceneData data) : _data(std::move(data)) {}

std::string PlayerAvatarScript::UnlockedKey(size_t index) { return fmt::format("{}{}", kAvatarUnlockedKey, index); }

void PlayerAvatarScript::Awake() { ReportBrokenList(); }

void PlayerAvatarScript::Start() {
  LoadAvatarVariation();
  ChangeAvatar(_data.currType);
}

AvatarVariation PlayerAvatarScript::WornType() const {
  for (const PlayerAvatar& entry : _data.avatarVariationList) {
    if (entry.AvatarType == _data.currType && entry.IsUnlock) return _data.currType;
  }
  return AvatarVariation::Ball;
}

void PlayerAvatarScript::UnlockAvatar(AvatarVariation avatar) {
  for (PlayerAvatar& entry : _data.avatarVariationList) {
    if (entry.AvatarType == avatar) entry.IsUnlock = true;
  }
  SaveAvatarVariation();
}

void PlayerAvatarScript::ChangeAvatar(AvatarVariation avatar) {
  const PlayerAvatar* chosen = nullptr;
  for (const PlayerAvatar& entry : _data.avatarVariationList) {
    if (entry.AvatarType == avatar) chosen = &entry;
  }
  if (!chosen || !chosen->IsUnlock) return;
  _data.currType = avatar;
  ShowOnBallAndShop(chosen->Sprite);
  SaveAvatarVariation();
}

void PlayerAvatarScript::ShowOnBallAndShop(const std::shared_ptr<engine::Sprite>& sprite) {
  GameControllerScript* controller = GameControllerScript::Instance();
  if (!controller) return;
  if (UIScript* ui = controller->UI()) {
    if (engine::UiImage* shop = ui->ImgBall()) shop->SetSprite(sprite);
  }
  if (PlayerScript* ball = controller->Player()) {
    if (engine::SpriteRenderer* renderer = ball->SpriteRen()) renderer->SetSprite(sprite);
  }
}

void PlayerAvatarScript::LoadAvatarVariation() {
  engine::PreferenceStore* store = GameStore(GetRuntime(), kWho);
  if (!store) return;
  for (size_t i = 0; i < _data.avatarVariationList.size(); ++i) {
    _data.avatarVariationList[i].IsUnlock = ScrambledReadInt(*store, UnlockedKey(i)) == 1;
  }
  _data.currType = static_cast<AvatarVariation>(ScrambledReadInt(*store, kCurrentAvatarTypeKey));
}

void PlayerAvatarScript::SaveAvatarVariation() {
  engine::PreferenceStore* store = GameStore(GetRuntime(), kWho);
  if (!store) return;
  for (size_t i = 0; i < _data.avatarVariationList.size(); ++i) {
    ScrambledWrite(*store, UnlockedKey(i), _data.avatarVariationList[i].IsUnlock ? "1" : "0");
  }
  ScrambledWrite(*store, kCurrentAvatarTypeKey, fmt::format("{}", static_cast<int32_t>(_data.currType)));
}

void PlayerAvatarScript::ReportBrokenList() const {
  const auto kinds = static_cast<size_t>(AvatarVariation::length);
  if (_data.avatarVariationList.size() != kinds) {
    engine::Log::Error(fmt::format("{}: the skin list has {} entries instead of {}; the shop and the stored skins go "
                                   "wrong",
                                   kWho, _data.avatarVariationList.size(), kinds));
    return;
  }
  bool anyAvailable = false;
  for (size_t i = 0; i < kinds; ++i) {
    const PlayerAvatar& entry = _data.avatarVariationList[i];
    anyAvailable = anyAvailable || entry.IsAvailable;
    if (entry.AvatarType != static_cast<AvatarVariation>(i)) {
      engine::Log::Error(fmt::format("{}: skin entry {} is of kind {}; entry i must be of kind i", kWho, i,
                                     static_cast<int32_t>(entry.AvatarType)));
    }
  }
  if (!anyAvailable) engine::Log::Error(fmt::format("{}: no skin is available; the shop has nothing to show", kWho));
}

}  // namespace game
