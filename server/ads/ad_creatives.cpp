/*
 * Holds a fixed catalog of adverts and picks from it the ones of a format whose rating a request
 * allows, as copies sorted from the mildest rating up.
 */
#include "server/ads/ad_creatives.h"

#include <algorithm>

namespace server {
namespace {

struct CatalogEntry {
  AdFormat format;
  AdCreative creative;
};

// Entries are filled by position, so they depend on the field order of AdCreative. Each format has
// a G entry, which is why even the strictest request finds something; without it such a request
// would get an empty list.
const std::vector<CatalogEntry> kCatalog = {
    {AdFormat::Banner,
     {"banner-meadow", ContentRating::G, 0x5eed01, {"#2e7d32", "#a5d6a7", "#fff59d"}, "Fresh grass, every row",
      "https://plunkfield.example/ads/meadow"}},
    {AdFormat::Banner,
     {"banner-kit", ContentRating::PG, 0x5eed02, {"#1565c0", "#ffffff", "#ef5350"}, "New kits in the shop",
      "https://plunkfield.example/ads/kit"}},
    {AdFormat::Interstitial,
     {"full-goalposts", ContentRating::G, 0x5eed11, {"#263238", "#eceff1", "#ffca28"}, "Aim for the goals",
      "https://plunkfield.example/ads/goalposts"}},
    {AdFormat::Interstitial,
     {"full-derby", ContentRating::T, 0x5eed12, {"#b71c1c", "#212121", "#ffffff"}, "Derby night tickets",
      "https://plunkfield.example/ads/derby"}},
    {AdFormat::RewardedVideo,
     {"video-bounce", ContentRating::G, 0x5eed21, {"#00897b", "#b2dfdb", "#ff7043"}, "Bounce through the field",
      "https://plunkfield.example/ads/bounce"}},
    {AdFormat::RewardedVideo,
     {"video-energy", ContentRating::MA, 0x5eed22, {"#4a148c", "#e1bee7", "#00e676"}, "Energy drinks for night owls",
      "https://plunkfield.example/ads/energy"}},
};

}  // namespace

std::string_view AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
      return "banner";
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::RewardedVideo:
      return "rewarded_video";
  }
  return "banner";
}

std::vector<AdCreative> CreativesFitting(AdFormat format, const AdRequest& request) {
  // Under the age of consent only the mildest rating is served, whatever the request allows.
  const ContentRating ceiling = request.underAgeOfConsent ? ContentRating::G : request.maxRating;
  std::vector<AdCreative> fitting;
  for (const CatalogEntry& entry : kCatalog) {
    // Ratings compare by enum order, G < PG < T < MA: an interstitial request limited to PG keeps
    // full-goalposts (G) and drops full-derby (T).
    if (entry.format == format && entry.creative.rating <= ceiling) fitting.push_back(entry.creative);
  }
  // Stable, so creatives of equal rating keep their catalog order and an index into the list means
  // the same for equal requests.
  std::stable_sort(fitting.begin(), fitting.end(),
                   [](const AdCreative& a, const AdCreative& b) { return a.rating < b.rating; });
  return fitting;
}

}  // namespace server
