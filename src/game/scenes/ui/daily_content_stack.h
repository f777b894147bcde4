#pragma once

#include "engine/core/component.h"

namespace game {

// Stacks the content node's active children in rows from the top, `rowPitch` canvas units apart,
// and names each row's claim button after its row (DailyButtonNames::kClaimPrefix + row), so the
// rows of a rebuilt panel take the places (and names) of the old ones at once. Main thread only.
class DailyContentStack : public engine::Component {
 public:
  explicit DailyContentStack(float rowPitch) : _rowPitch(rowPitch) {}

  void Update() override;

 private:
  float _rowPitch;
};

}  // namespace game
