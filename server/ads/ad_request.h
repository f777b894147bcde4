#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace server {

struct AdLimits {
  static constexpr size_t kMaxBodyBytes = 2048;
  static constexpr size_t kMaxIdBytes = 128;  // unit and device identifiers
};

enum class ContentRating { G, PG, T, MA };  // from the mildest up

// One advert request: which unit, from which device, and the request's extras as checked values.
struct AdRequest {
  std::string unit;
  std::string device;
  ContentRating maxRating = ContentRating::MA;  // "max_ad_content_rating", the mildest wins when absent
  bool underAgeOfConsent = false;               // "tag_for_under_age_of_consent"
};

// Parses {"unit": ..., "device": ..., "extras": [["key", "value"], ...]}; the extras keep their order,
// a later value of a key wins. Throws BadRequest naming the fault.
AdRequest ParseAdRequest(std::string_view body);

}  // namespace server
