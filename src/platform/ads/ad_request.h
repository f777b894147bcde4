#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform {

// An advert request as the game builds it: extras are sent in the order they were added.
class AdRequest {
 public:
  AdRequest& AddExtra(std::string key, std::string value) {
    _extras.emplace_back(std::move(key), std::move(value));
    return *this;
  }
  const std::vector<std::pair<std::string, std::string>>& Extras() const { return _extras; }

  // The body of POST /v1/ads/request for `unit` from `device`.
  std::string Body(const std::string& unit, const std::string& device) const;

 private:
  std::vector<std::pair<std::string, std::string>> _extras;
};

}  // namespace platform
