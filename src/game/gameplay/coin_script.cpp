#include "game/gameplay/coin_script.h"

#include "game/store/game_store.h"
#include "game/store/scrambled_prefs.h"
#include "game/shared/number_format.h"

namespace game {

void CoinScript::SetValue(float value) {
  _data.value = value;
  SaveCoin();
}

void CoinScript::Start() { LoadCoin(); }

void CoinScript::LoadCoin() {
  if (auto* store = GameStore(GetRuntime(), "CoinScript")) _data.value = ScrambledReadFloat(*store, kCoinKey);
}

void CoinScript::SaveCoin() {
  if (auto* store = GameStore(GetRuntime(), "CoinScript")) {
    ScrambledWrite(*store, kCoinKey, FormatFloatGeneral(_data.value));
  }
}

}  // namespace game
