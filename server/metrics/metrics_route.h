#pragma once

#include <memory>
#include <vector>

namespace prometheus {
class Collectable;
}

namespace server {

class HttpFront;

// GET /metrics: what every collectable reports, in the Prometheus text format. The collectables
// must be safe to read from the front's worker threads and outlive the front.
void AddMetricsRoute(HttpFront& front, std::vector<std::shared_ptr<const prometheus::Collectable>> collectables);

}  // namespace server
