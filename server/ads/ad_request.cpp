/*
 * Turns the JSON body of an advert request into an AdRequest, or throws BadRequest at the first
 * fault found. The two identifiers are checked first, then the extras are applied one by one to a
 * request that starts with the defaults, so a repeated key overwrites its earlier value.
 */
#include "server/ads/ad_request.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "server/http/bad_request.h"

namespace server {
namespace {

using Json = nlohmann::json;

const std::map<std::string, ContentRating> kRatings = {
    {"G", ContentRating::G}, {"PG", ContentRating::PG}, {"T", ContentRating::T}, {"MA", ContentRating::MA}};

// An empty text passes here, which is why IdField tests for that itself.
bool IsPlainId(const std::string& id) {
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '/' || c == '~';
  });
}

std::string IdField(const Json& object, const char* field) {
  const auto value = object.find(field);
  if (value == object.end()) throw BadRequest(fmt::format("\"{}\" is missing", field));
  // Must come before get, which on another type throws the JSON library's own type error rather
  // than BadRequest.
  if (!value->is_string()) throw BadRequest(fmt::format("\"{}\" must be a string", field));
  const std::string id = value->get<std::string>();
  if (id.empty() || id.size() > AdLimits::kMaxIdBytes || !IsPlainId(id)) {
    throw BadRequest(fmt::format("\"{}\" must be 1 to {} letters, digits or -_./~", field, AdLimits::kMaxIdBytes));
  }
  return id;
}

void ApplyExtra(AdRequest& request, const std::string& key, const std::string& value) {
  if (key == "max_ad_content_rating") {
    const auto rating = kRatings.find(value);
    if (rating == kRatings.end()) throw BadRequest("\"max_ad_content_rating\" must be G, PG, T or MA");
    request.maxRating = rating->second;
  } else if (key == "tag_for_under_age_of_consent") {
    // The value is the text "true" or "false"; a JSON boolean has already been refused by
    // ParseAdRequest.
    if (value != "true" && value != "false") throw BadRequest("\"tag_for_under_age_of_consent\" must be true or false");
    request.underAgeOfConsent = value == "true";
  } else {
    throw BadRequest(fmt::format("unknown extra \"{}\"", key));
  }
}

}  // namespace

AdRequest ParseAdRequest(std::string_view body) {
  // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
  // line turns into a BadRequest.
  const Json json = Json::parse(body, nullptr, false);
  if (json.is_discarded() || !json.is_object()) throw BadRequest("the body must be a JSON object");
  AdRequest request;
  request.unit = IdField(json, "unit");
  request.device = IdField(json, "device");
  const auto extras = json.find("extras");
  if (extras == json.end()) return request;
  if (!extras->is_array()) throw BadRequest("\"extras\" must be a list of [key, value] pairs");
  for (const Json& pair : *extras) {
    // The size is tested before the elements, since indexing a const array past its end is
    // undefined.
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
      throw BadRequest("\"extras\" must be a list of [key, value] pairs");
    }
    ApplyExtra(request, pair[0].get<std::string>(), pair[1].get<std::string>());
  }
  return request;
}

}  // namespace server
