#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace server::testing {

// One sample line of the Prometheus text format: name{labels} value.
struct PrometheusSample {
  std::string name;
  std::map<std::string, std::string> labels;
  double value = 0;
};

struct PrometheusFamily {
  std::string help;
  std::string type;  // counter, gauge, histogram, summary or untyped
  std::vector<PrometheusSample> samples;
};

// A strict reader of the text format for the tests: every family declares HELP and TYPE once
// before its samples, a sample belongs to the family declared last (a histogram's through its
// _bucket, _sum and _count lines), names and labels are well formed and values are numbers.
// Throws std::runtime_error naming the line otherwise.
std::map<std::string, PrometheusFamily> ParsePrometheusText(std::string_view text);

// The sum of the samples named `name` whose labels include all of `labels`.
double SumOf(const std::map<std::string, PrometheusFamily>& families, const std::string& family,
             const std::string& name, const std::map<std::string, std::string>& labels = {});

}  // namespace server::testing
