#pragma once

#include <prometheus/collectable.h>

#include <vector>

namespace server {

class AccountService;

// The account service's refused requests, by kind, as one Prometheus counter family.
class AccountMetrics : public prometheus::Collectable {
 public:
  explicit AccountMetrics(const AccountService& service) : _service(service) {}
  std::vector<prometheus::MetricFamily> Collect() const override;

 private:
  const AccountService& _service;
};

}  // namespace server
