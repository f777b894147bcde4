#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/http/http_response.h"

namespace platform {

// An advert the game can show: an image drawn from the seed and palette, the headline over it,
// a click-through link; `seconds` is the countdown of a full-screen advert or the video's length.
struct AdCreative {
  std::string id;
  std::string rating;
  uint32_t seed = 0;
  std::vector<std::string> palette;
  std::string headline;
  std::string clickUrl;
  int seconds = 0;
};

// Nothing to show for the unit right now.
struct AdNoFill {};

// A request that did not get an advert: the message the game logs.
struct AdFailure {
  std::string message;
};

using AdAnswer = std::variant<AdCreative, AdNoFill, AdFailure>;

// What the advert server's response means; a malformed answer is a failure naming its fault.
AdAnswer ReadAdAnswer(const HttpResponse& response);

}  // namespace platform
