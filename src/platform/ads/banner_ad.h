#pragma once

#include <optional>
#include <string>

#include "platform/ads/ad_answer.h"

namespace platform {

struct AdSize {
  int width = 320;  // the standard banner, in screen points
  int height = 50;
};

enum class AdPosition { Top, Bottom };

// A banner at a fixed place on the screen; it shows its creative once one has loaded.
struct BannerAd {
  std::string unit;
  AdSize size;
  AdPosition position = AdPosition::Bottom;
  std::optional<AdCreative> creative;  // nothing to show until a load brings one
};

}  // namespace platform
