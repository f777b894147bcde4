/*
 * Lets the player browse the ball skins and get locked ones for free or for coins. The arrow
 * clicks step from _choosenAvatar, and ChangeBall finds the next offered skin, then wears it,
 * unlocks it or shows its price. Click_BuyWithCoin later acts on that same _choosenAvatar, so the
 * price shown and the price charged come from one entry. Skins and Wallet look the controller up
 * on each call and give null while there is none.
 */
#include <spdlog/fmt/fmt.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/gameplay/coin_script.h"
#include "game/gameplay/game_controller_script.h"
#include "game/screens/player_avatar_script.h"
#include "game/screens/ui_script.h"

namespace game {
namespace {

constexpr int32_t kLastKind = static_cast<int32_t>(AvatarVariation::length) - 1;
constexpr const char* kFreePurchased = "Free purchased...";
constexpr const char* kHasBeenPurchased = "Has been purchased...";
constexpr const char* kNotEnoughCoin = "Not enough coin!";

// A whole number with no decimals: halves round away from zero, and no "-0".
std::string FormatWhole(float value) {
  // Rounded first because fmt sends exact halves to the even number: 2.5 would print as 2, but
  // std::round makes it 3. -0.4 rounds to -0.0, which equals 0 and so prints as 0.
  const double whole = std::round(static_cast<double>(value));
  return fmt::format("{:.0f}", whole == 0 ? 0.0 : whole);
}

// The index wraps on the fixed kinds 0..7, whatever the list holds.
int32_t Wrap(int32_t index) {
  // Made for single steps: -1 becomes the last kind and 8 becomes 0. A larger overshoot also lands
  // on an end, not on a remainder.
  if (index < 0) return kLastKind;
  if (index > kLastKind) return 0;
  return index;
}

PlayerAvatarScript* Skins() {
  const GameControllerScript* controller = GameControllerScript::Instance();
  return controller ? controller->PlayerAvatar() : nullptr;
}

CoinScript* Wallet() {
  const GameControllerScript* controller = GameControllerScript::Instance();
  return controller ? controller->Coin() : nullptr;
}

}  // namespace

void UIScript::Start_ShopMenu() {
  SetPanel(_data.shopMenu.Get(), false);
  SetObjectActive(_data.btnCoinPrice, false);
  WriteText(_data.txt_BuyValidation, "");
  WriteText(_data.txt_CoinPrice, "");
  _choosenAvatar.reset();
  const PlayerAvatarScript* skins = Skins();
  if (!skins) return;
  const auto current = static_cast<size_t>(skins->CurrType());
  // The worn skin is the starting point for the arrows; if its number lies outside the list,
  // nothing is chosen and the arrows only click.
  if (current < skins->AvatarVariationList().size()) _choosenAvatar = skins->AvatarVariationList()[current];
}

void UIScript::Update_ShopMenu() {
  // Written every frame of play: formatted only when the value moved.
  const CoinScript* wallet = Wallet();
  if (!wallet || _shopCoinsShown == wallet->Value()) return;
  _shopCoinsShown = wallet->Value();
  WriteText(_data.txtShopCoin, FormatWhole(wallet->Value()));
}

void UIScript::Click_Open_ShopMenu() {
  PlayButtonSound();
  const PlayerAvatarScript* skins = Skins();
  if (!skins) return;
  const auto current = static_cast<int32_t>(skins->CurrType());
  // Opening runs the normal selection on the worn skin, which clears the price button and message
  // left from the last visit.
  ChangeBall(current, true);
  SetPanel(_data.shopMenu.Get(), true);
}

void UIScript::Click_Close_ShopMenu() {
  PlayButtonSound();
  SetPanel(_data.shopMenu.Get(), false);
}

void UIScript::Click_LeftBtn_ChangeBall() {
  PlayButtonSound();
  if (_choosenAvatar) ChangeBall(static_cast<int32_t>(_choosenAvatar->AvatarType) - 1, false);
}

void UIScript::Click_RightBtn_ChangeBall() {
  PlayButtonSound();
  if (_choosenAvatar) ChangeBall(static_cast<int32_t>(_choosenAvatar->AvatarType) + 1, true);
}

void UIScript::ChangeBall(int32_t index, bool isRight) {
  PlayerAvatarScript* skins = Skins();
  if (!skins) return;
  const std::vector<PlayerAvatar>& list = skins->AvatarVariationList();
  // A list the keeper reported as broken (short, or nothing offered) must not hang the shop.
  if (list.size() <= static_cast<size_t>(kLastKind)) return;
  index = Wrap(index);
  // Skips skins not on offer, in the direction of the click: from 7 to the right, 8 wraps to 0,
  // and if 0 is not offered the search goes on to 1. With none offered, eight moves lead back to
  // the start and the next test returns, leaving the earlier choice untouched.
  for (int32_t steps = 0; !list[static_cast<size_t>(index)].IsAvailable; ++steps) {
    if (steps > kLastKind) return;
    index = Wrap(index + (isRight ? 1 : -1));
  }
  const PlayerAvatar entry = list[static_cast<size_t>(index)];
  _choosenAvatar = entry;
  // Cleared before the cases below part ways; only the priced case at the end turns the button on
  // again.
  SetObjectActive(_data.btnCoinPrice, false);
  WriteText(_data.txt_BuyValidation, "");
  if (entry.IsUnlock) {
    skins->ChangeAvatar(entry.AvatarType);
    return;
  }
  // The ball keeps its skin; only the shop's picture shows the locked one.
  if (engine::UiImage* picture = _data.imgBall.Get()) picture->SetSprite(entry.Sprite);
  // A free skin needs no buy click: browsing to it unlocks it and puts it on.
  if (entry.UnlockOption == UnlockOption::Free) {
    skins->UnlockAvatar(entry.AvatarType);
    skins->ChangeAvatar(entry.AvatarType);
    WriteText(_data.txt_BuyValidation, kFreePurchased);
    return;
  }
  WriteText(_data.txt_CoinPrice, FormatWhole(entry.AmountUnlock));
  SetObjectActive(_data.btnCoinPrice, true);
}

void UIScript::Click_BuyWithCoin() {
  PlayButtonSound();
  if (!_choosenAvatar || _choosenAvatar->UnlockOption != UnlockOption::Coin_Paid) return;
  PlayerAvatarScript* skins = Skins();
  CoinScript* wallet = Wallet();
  if (!skins || !wallet) return;
  // A wallet that exactly matches the price is enough: 100 coins against a price of 100 leaves 0.
  if (wallet->Value() < _choosenAvatar->AmountUnlock) {
    WriteText(_data.txt_BuyValidation, kNotEnoughCoin);
    return;
  }
  wallet->SetValue(wallet->Value() - _choosenAvatar->AmountUnlock);
  skins->UnlockAvatar(_choosenAvatar->AvatarType);
  skins->ChangeAvatar(_choosenAvatar->AvatarType);
  SetObjectActive(_data.btnCoinPrice, false);
  WriteText(_data.txt_BuyValidation, kHasBeenPurchased);
}

}  // namespace game
