#pragma once

#include "engine/core/component.h"

namespace game {

// The player's coin wallet: one number that survives restarts through the scrambled preference
// store under "Coin". Every change goes through SetValue, which stores at once, so the store is
// always up to date. Reads the store (the runtime's engine::PreferenceStore service) when the scene
// starts; without that service the wallet keeps its scene value and stores nothing (logged).
// Main thread only.
class CoinScript : public engine::Component {
 public:
  static constexpr const char* kCoinKey = "Coin";

  struct SceneData {
    float value = 0;  // replaced by the stored value when the scene starts
  };

  explicit CoinScript(const SceneData& data) : _data(data) {}

  // Coins owned; whole numbers in 32-bit float arithmetic.
  float Value() const { return _data.value; }
  // Sets and stores the wallet.
  void SetValue(float value);

  void Start() override;

 private:
  void LoadCoin();
  void SaveCoin();

  SceneData _data;  // the wallet's value changes at run time
};

}  // namespace game
