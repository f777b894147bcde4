#include "server/metrics/account_metrics.h"

#include <string>

#include "server/accounts/account_service.h"
#include "server/metrics/metric_families.h"

namespace server {

std::vector<prometheus::MetricFamily> AccountMetrics::Collect() const {
  MetricFamilies families;
  families.Begin("plunkfield_account_refusals_total", "Account requests refused, by why",
                 prometheus::MetricType::Counter);
  const auto totals = _service.RefusalTotals();
  for (size_t kind = 0; kind < totals.size(); ++kind) {
    families.AddCounter({{"kind", std::string(RefusalKindLabel(static_cast<RefusalKind>(kind)))}},
                        static_cast<double>(totals[kind]));
  }
  return families.Take();
}

}  // namespace server
