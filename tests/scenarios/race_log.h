#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scenarios {

// The messages of a game's plunkfield.log (its data folder's), without time and level, in order.
class RaceLog {
 public:
  explicit RaceLog(const std::filesystem::path& dataDir);

  const std::vector<std::string>& Lines() const { return _lines; }
  // The lines after the first one that starts with `fromPrefix` (none when there is no such line),
  // up to the next one that starts with `untilPrefix` (to the end when that is empty or missing).
  RaceLog Between(std::string_view fromPrefix, std::string_view untilPrefix = {}) const;
  bool Contains(std::string_view line) const;
  // Lines that start with `prefix`, in order.
  std::vector<std::string> StartingWith(std::string_view prefix) const;
  // The numbers N of the lines "PREFIX N", in order.
  std::vector<int32_t> NumbersAfter(std::string_view prefix) const;
  // The line of one applied row layout.
  static std::string RowLine(const std::string& row, const std::string& hash) { return "Row " + row + " layout " + hash; }
  // Row name -> the layout hashes applied to it, in order.
  std::map<std::string, std::vector<std::string>> RowLayouts() const;

  struct BallSample {
    double timeMs = 0;  // the machine's steady clock
    float x = 0;
    float y = 0;
  };
  // Where the ball of view `viewId` was shown, owned ("mine") or a copy.
  std::vector<BallSample> BallTrack(int32_t viewId, bool mine) const;
  // View ids of the balls this game owned.
  std::vector<int32_t> OwnBallViews() const;
  // The skin the ball of view `viewId` was dressed in ("Green_Ball"), or nothing.
  std::optional<std::string> SkinOf(int32_t viewId) const;

  struct ScoreSample {
    double timeMs = 0;  // the machine's steady clock
    int32_t score = 0;
  };
  // The scores of the ball of view `viewId` as its owner counted them ("mine") or a copy showed them.
  std::vector<ScoreSample> ScoreTrack(int32_t viewId, bool mine) const;
  // The steady-clock stamp of the last ball or score trace line: when the game last traced the race.
  double LastTraceMs() const;

  // When the first line exactly `line` was written, by the log's own stamp (local wall-clock time).
  static std::optional<std::chrono::system_clock::time_point> FirstTimeOf(const std::filesystem::path& dataDir,
                                                                         std::string_view line);
  // Polls the log until a line starting with `prefix` appears; false when `limit` passes first.
  static bool WaitFor(const std::filesystem::path& dataDir, std::string_view prefix, std::chrono::seconds limit);

 private:
  explicit RaceLog(std::vector<std::string> lines);

  std::vector<std::string> _lines;
};

// Where `track` was at `timeMs`, between the samples around it; nothing outside the track.
std::optional<RaceLog::BallSample> PositionAt(const std::vector<RaceLog::BallSample>& track, double timeMs);

}  // namespace scenarios
