#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

struct AchievementDefinition {
  std::string id;
  int64_t totalSteps;  // 1 for an achievement that is only unlocked
};

// The achievements the games module knows, with their total steps: the counted ones take their
// total from their count ("goal_25x" is done after 25 goals).
class AchievementCatalog {
 public:
  static const AchievementCatalog& Default();

  explicit AchievementCatalog(std::vector<AchievementDefinition> definitions);

  std::optional<int64_t> TotalSteps(std::string_view id) const;
  const std::vector<AchievementDefinition>& All() const { return _definitions; }

 private:
  std::vector<AchievementDefinition> _definitions;
};

}  // namespace server
