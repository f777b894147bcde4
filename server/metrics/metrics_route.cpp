#include "server/metrics/metrics_route.h"

#include <prometheus/collectable.h>
#include <prometheus/metric_family.h>
#include <prometheus/text_serializer.h>

#include <utility>

#include "server/http/http_front.h"

namespace server {

void AddMetricsRoute(HttpFront& front, std::vector<std::shared_ptr<const prometheus::Collectable>> collectables) {
  front.AddRoute("GET", "/metrics", [collectables = std::move(collectables)](const HttpRequest&) {
    std::vector<prometheus::MetricFamily> families;
    for (const auto& collectable : collectables) {
      for (auto& family : collectable->Collect()) families.push_back(std::move(family));
    }
    return HttpResponse{.status = 200,
                        .contentType = "text/plain; version=0.0.4; charset=utf-8",
                        .body = prometheus::TextSerializer().Serialize(families),
                        .headers = {}};
  });
}

}  // namespace server
