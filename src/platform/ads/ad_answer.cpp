#include "platform/ads/ad_answer.h"

#include <nlohmann/json.hpp>

namespace platform {
namespace {

using Json = nlohmann::json;

std::string ErrorOf(const HttpResponse& response) {
  const Json body = Json::parse(response.body, nullptr, false);
  if (body.is_object() && body.contains("error") && body["error"].is_string()) {
    return "HTTP " + std::to_string(response.status) + ": " + body["error"].get<std::string>();
  }
  return "HTTP " + std::to_string(response.status);
}

AdCreative CreativeOf(const Json& body) {
  const Json& creative = body.at("creative");
  AdCreative read;
  read.id = creative.at("id").get<std::string>();
  read.rating = creative.at("rating").get<std::string>();
  read.seed = creative.at("seed").get<uint32_t>();
  read.palette = creative.at("palette").get<std::vector<std::string>>();
  read.headline = creative.at("headline").get<std::string>();
  read.clickUrl = creative.at("click_url").get<std::string>();
  read.seconds = body.at("seconds").get<int>();
  if (read.palette.empty()) throw std::invalid_argument("the palette is empty");
  if (read.seconds < 0) throw std::invalid_argument("the seconds are negative");
  return read;
}

}  // namespace

AdAnswer ReadAdAnswer(const HttpResponse& response) {
  if (response.status == 204) return AdNoFill{};
  if (response.status != 200) return AdFailure{ErrorOf(response)};
  const Json body = Json::parse(response.body, nullptr, false);
  if (!body.is_object()) return AdFailure{"the advert answer is not a JSON object"};
  try {
    return CreativeOf(body);
  } catch (const std::exception& error) {
    return AdFailure{std::string("malformed advert answer: ") + error.what()};
  }
}

}  // namespace platform
