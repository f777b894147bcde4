#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/ads/ad_request.h"

namespace server {

enum class AdFormat { Banner, Interstitial, RewardedVideo };

std::string_view AdFormatName(AdFormat format);

// An advert of our own: the client draws its image from the seed and palette (a video is that
// image animated for `seconds`), writes the headline over it and opens `clickUrl` on a click.
struct AdCreative {
  std::string id;
  ContentRating rating = ContentRating::G;
  uint32_t seed = 0;
  std::vector<std::string> palette;  // "#rrggbb"
  std::string headline;
  std::string clickUrl;
};

// The creatives of a format that a request may be shown, mildest rating first; empty when none fits.
std::vector<AdCreative> CreativesFitting(AdFormat format, const AdRequest& request);

}  // namespace server
