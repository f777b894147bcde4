/*
 * Turns the text log a game writes into data that tests can check. A log is read once into bare
 * messages, in file order, and the queries then scan that fixed copy, so later output shows up
 * only in a newly built object. Most queries pick lines by prefix and parse what follows; the
 * others match a whole line. WaitFor and FirstTimeOf go back to the file instead, one because it
 * waits for new lines, the other because it needs the stamps that loading strips.
 */
#include "scenarios/race_log.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <regex>
#include <sstream>
#include <thread>
#include <utility>

namespace scenarios {
namespace {

constexpr const char* kLogFileName = "plunkfield.log";

// "[2026-01-01 12:00:00.000] level message": the message, or the whole line when it has no stamp.
std::string MessageOf(const std::string& line) {
  // For "[2026-01-01 12:00:00.000] info Connected", "] " is found at 24, the level starts at 26,
  // the space after it is at 30 and the message begins at 31.
  const size_t stamp = line.starts_with('[') ? line.find("] ") : std::string::npos;
  const size_t level = stamp == std::string::npos ? std::string::npos : line.find(' ', stamp + 2);
  return level == std::string::npos ? line : line.substr(level + 1);
}

std::vector<std::string> ReadMessages(const std::filesystem::path& dataDir) {
  std::vector<std::string> messages;
  // A file that can't be opened gives no messages rather than an error, so WaitFor may start
  // polling before the game has created its log.
  std::ifstream in(dataDir / kLogFileName);
  std::string line;
  while (std::getline(in, line)) messages.push_back(MessageOf(line));
  return messages;
}

}  // namespace

RaceLog::RaceLog(const std::filesystem::path& dataDir) : _lines(ReadMessages(dataDir)) {}

// Takes messages that are already stripped, so a slice made by Between answers the same queries as
// a full log.
RaceLog::RaceLog(std::vector<std::string> lines) : _lines(std::move(lines)) {}

RaceLog RaceLog::Between(std::string_view fromPrefix, std::string_view untilPrefix) const {
  const auto starts = [](std::string_view prefix) {
    return [prefix](const std::string& line) { return line.starts_with(prefix); };
  };
  auto from = std::find_if(_lines.begin(), _lines.end(), starts(fromPrefix));
  // Steps past the opening line, so the search for the end can't stop on that same line when both
  // prefixes match it.
  if (from != _lines.end()) ++from;
  const auto until = untilPrefix.empty() ? _lines.end() : std::find_if(from, _lines.end(), starts(untilPrefix));
  return RaceLog(std::vector<std::string>(from, until));
}

bool RaceLog::Contains(std::string_view line) const {
  return std::find(_lines.begin(), _lines.end(), line) != _lines.end();
}

std::vector<std::string> RaceLog::StartingWith(std::string_view prefix) const {
  std::vector<std::string> found;
  for (const std::string& line : _lines) {
    if (line.starts_with(prefix)) found.push_back(line);
  }
  return found;
}

std::vector<int32_t> RaceLog::NumbersAfter(std::string_view prefix) const {
  std::vector<int32_t> numbers;
  // std::stoi ignores text after the number but throws if none follows the prefix.
  for (const std::string& line : StartingWith(prefix)) numbers.push_back(std::stoi(line.substr(prefix.size())));
  return numbers;
}

std::map<std::string, std::vector<std::string>> RaceLog::RowLayouts() const {
  static const std::regex kRow(R"(Row (.+) layout ([0-9a-f]{16}))");
  std::map<std::string, std::vector<std::string>> rows;
  std::smatch match;
  for (const std::string& line : _lines) {
    if (std::regex_match(line, match, kRow)) rows[match[1]].push_back(match[2]);
  }
  return rows;
}

std::vector<RaceLog::BallSample> RaceLog::BallTrack(int32_t viewId, bool mine) const {
  // The words after the id keep view 1 from also matching view 1001.
  const std::string prefix = "Ball " + std::to_string(viewId) + (mine ? " mine " : " copy ");
  std::vector<BallSample> track;
  for (const std::string& line : StartingWith(prefix)) {
    std::istringstream fields(line.substr(prefix.size()));
    BallSample sample;
    std::string at;
    int64_t micros = 0;
    // "1.5 -2 at 2500000" becomes x 1.5, y -2 and 2500 ms. A line that doesn't parse this far is
    // skipped.
    if (fields >> sample.x >> sample.y >> at >> micros && at == "at") {
      sample.timeMs = static_cast<double>(micros) / 1000.0;
      track.push_back(sample);
    }
  }
  return track;
}

std::vector<int32_t> RaceLog::OwnBallViews() const {
  static const std::regex kOwn(R"(Ball view (\d+) \(mine\) placed under "Players")");
  std::vector<int32_t> views;
  std::smatch match;
  for (const std::string& line : _lines) {
    if (std::regex_match(line, match, kOwn)) views.push_back(std::stoi(match[1]));
  }
  return views;
}

std::optional<std::string> RaceLog::SkinOf(int32_t viewId) const {
  const std::string prefix = "Ball " + std::to_string(viewId) + " wears skin ";
  const std::vector<std::string> found = StartingWith(prefix);
  if (found.empty()) return std::nullopt;
  // The last matching line wins if the ball was dressed more than once.
  return found.back().substr(prefix.size());
}

std::vector<RaceLog::ScoreSample> RaceLog::ScoreTrack(int32_t viewId, bool mine) const {
  const std::string prefix = "Score " + std::to_string(viewId) + (mine ? " mine " : " copy ");
  std::vector<ScoreSample> track;
  for (const std::string& line : StartingWith(prefix)) {
    std::istringstream fields(line.substr(prefix.size()));
    ScoreSample sample;
    std::string at;
    int64_t micros = 0;
    if (fields >> sample.score >> at >> micros && at == "at") {
      sample.timeMs = static_cast<double>(micros) / 1000.0;
      track.push_back(sample);
    }
  }
  return track;
}

double RaceLog::LastTraceMs() const {
  static const std::regex kTrace(R"((Ball|Score) \d+ (mine|copy) .* at (\d+))");
  double last = 0;
  std::smatch match;
  for (const std::string& line : _lines) {
    // Keeps the largest stamp rather than the last one read; without trace lines the result stays
    // 0.
    if (std::regex_match(line, match, kTrace)) last = std::max(last, std::stod(match[3]) / 1000.0);
  }
  return last;
}

std::optional<std::chrono::system_clock::time_point> RaceLog::FirstTimeOf(const std::filesystem::path& dataDir,
                                                                          std::string_view line) {
  std::ifstream in(dataDir / kLogFileName);
  std::string raw;
  while (std::getline(in, raw)) {
    if (MessageOf(raw) != line) continue;
    std::tm stamp{};
    int millis = 0;
    std::istringstream fields(raw.substr(1));
    fields >> std::get_time(&stamp, "%Y-%m-%d %H:%M:%S");
    // Skips the dot, so ".250" is read as 250 milliseconds.
    fields.ignore(1) >> millis;
    if (fields.fail()) return std::nullopt;
    // Lets mktime work out daylight saving for that date; the zero left by initialisation would
    // mean standard time.
    stamp.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&stamp)) + std::chrono::milliseconds(millis);
  }
  return std::nullopt;
}

bool RaceLog::WaitFor(const std::filesystem::path& dataDir, std::string_view prefix, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    // Reloads the whole file on each poll, since a RaceLog never grows.
    if (!RaceLog(dataDir).StartingWith(prefix).empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::optional<RaceLog::BallSample> PositionAt(const std::vector<RaceLog::BallSample>& track, double timeMs) {
  // The binary search needs `track` sorted by time. With samples at 100 ms (x 1) and 120 ms (x 2),
  // asking for 105 ms gives t 0.25 and x 1.25.
  const auto after = std::lower_bound(track.begin(), track.end(), timeMs,
                                      [](const RaceLog::BallSample& sample, double t) { return sample.timeMs < t; });
  if (after == track.begin() || after == track.end()) return std::nullopt;
  const RaceLog::BallSample& a = *(after - 1);
  const RaceLog::BallSample& b = *after;
  const double span = b.timeMs - a.timeMs;
  const float t = span > 0 ? static_cast<float>((timeMs - a.timeMs) / span) : 0.0f;
  return RaceLog::BallSample{timeMs, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

}  // namespace scenarios
