#include "platform/ads/ad_request.h"

#include <nlohmann/json.hpp>

namespace platform {

std::string AdRequest::Body(const std::string& unit, const std::string& device) const {
  nlohmann::json extras = nlohmann::json::array();
  for (const auto& [key, value] : _extras) extras.push_back({key, value});
  return nlohmann::json{{"unit", unit}, {"device", device}, {"extras", extras}}.dump();
}

}  // namespace platform
