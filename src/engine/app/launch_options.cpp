#include "engine/app/launch_options.h"

#include <CLI/CLI.hpp>
#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <charconv>
#include <limits>

#include "engine/app/frame_loop.h"
#include "wire/build_info.h"

namespace engine {
namespace {

// Decimal digits and nothing else: CLI11's own conversion wraps "-1" round and reads "1e23".
std::optional<uint64_t> DecimalNumber(std::string_view text) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A validator that names what it wants; an empty text means the value is fine.
CLI::Validator Rule(std::function<std::string(const std::string&)> check) {
  return CLI::Validator([check = std::move(check)](std::string& value) { return check(value); }, "");
}

const CLI::Validator kNotEmpty = Rule([](const std::string& value) { return value.empty() ? "must not be empty" : ""; });

const CLI::Validator kSeed = Rule(
    [](const std::string& value) -> std::string {
      if (DecimalNumber(value)) return "";
      return fmt::format("must be a whole number from 0 to {} in decimal digits, not '{}'",
                         std::numeric_limits<uint64_t>::max(), value);
    });

const CLI::Validator kFrames = Rule(
    [](const std::string& value) -> std::string {
      const auto frames = DecimalNumber(value);
      if (frames && *frames >= 1 && *frames <= static_cast<uint64_t>(kMaxFrames)) return "";
      return fmt::format("must be a whole number from 1 to {} in decimal digits, not '{}'", kMaxFrames, value);
    });

}  // namespace

std::variant<LaunchOptions, LaunchExit> ParseLaunchOptions(int argc, const char* const* argv,
                                                           const std::string& settingsHelp, std::ostream& out,
                                                           std::ostream& err) {
  LaunchOptions options;
  CLI::App app{"Plunkfield: steer the falling football through the goals of the rising rows."};
  app.set_version_flag("--version", std::string("plunkfield ") + wire::kBuildVersion);
  std::string dataDir, configFile, script, shots, seed, frames;
  auto* dataDirOption =
      app.add_option("--data-dir", dataDir, "Folder for the saved progress, logs and screenshots")->check(kNotEmpty);
  auto* configOption = app.add_option("--config", configFile, "Settings file (TOML) to read instead of the standard one")
                           ->check(kNotEmpty)
                           ->check(CLI::ExistingFile);
  auto* seedOption = app.add_option("--seed", seed, "Seed of the random generator (replays a game)")->check(kSeed);
  app.add_flag("--headless", options.headless, "Run without a window or sound, one frame per 1/60 s of virtual time");
  auto* realTimeOption =
      app.add_flag("--real-time", options.realTime, "Headless at 60 frames a second of real time (a race against another game)");
  realTimeOption->needs("--headless");
  auto* framesOption = app.add_option("--frames", frames, "Stop after this many frames")->check(kFrames);
  auto* scriptOption = app.add_option("--script", script, "Play this input script (see README)")
                           ->check(kNotEmpty)
                           ->check(CLI::ExistingFile);
  auto* shotsOption =
      app.add_option("--shots", shots, "Folder for the screenshots a script takes")->check(kNotEmpty);
  app.add_flag("--bot", options.bot, "Let the autopilot play one game, log how it went and quit");
  app.footer("Settings (file keys; each can also be set by its environment variable):\n" + settingsHelp);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return LaunchExit{app.exit(error, out, err)};
  }
  if (dataDirOption->count() > 0) options.dataDir = dataDir;
  if (configOption->count() > 0) options.configFile = configFile;
  if (scriptOption->count() > 0) options.script = script;
  if (shotsOption->count() > 0) options.shotsDir = shots;
  if (framesOption->count() > 0) options.frames = static_cast<int64_t>(*DecimalNumber(frames));
  options.seedGiven = seedOption->count() > 0;
  if (options.seedGiven) options.seed = *DecimalNumber(seed);
  return options;
}

}  // namespace engine
