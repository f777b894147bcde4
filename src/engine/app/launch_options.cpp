#include "engine/app/launch_options.h"

#include <CLI/CLI.hpp>

#include "wire/build_info.h"

namespace engine {

std::variant<LaunchOptions, LaunchExit> ParseLaunchOptions(int argc, const char* const* argv,
                                                           const std::string& settingsHelp) {
  LaunchOptions options;
  CLI::App app{"Plunkfield: steer the falling football through the goals of the rising rows."};
  app.set_version_flag("--version", std::string("plunkfield ") + wire::kBuildVersion);
  std::string dataDir, configFile, script, shots;
  int64_t frames = 0;
  app.add_option("--data-dir", dataDir, "Folder for the saved progress, logs and screenshots");
  app.add_option("--config", configFile, "Settings file (TOML) to read instead of the standard one")
      ->check(CLI::ExistingFile);
  auto* seedOption = app.add_option("--seed", options.seed, "Seed of the random generator (replays a game)");
  app.add_flag("--headless", options.headless, "Run without a window or sound, one frame per 1/60 s of virtual time");
  auto* framesOption = app.add_option("--frames", frames, "Stop after this many frames")->check(CLI::PositiveNumber);
  app.add_option("--script", script, "Play this input script (see README)")->check(CLI::ExistingFile);
  app.add_option("--shots", shots, "Folder for the screenshots a script takes");
  app.add_flag("--bot", options.bot, "Let the autopilot play one game, log how it went and quit");
  app.footer("Settings (file keys; each can also be set by its environment variable):\n" + settingsHelp);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return LaunchExit{app.exit(error)};
  }
  if (!dataDir.empty()) options.dataDir = dataDir;
  if (!configFile.empty()) options.configFile = configFile;
  if (!script.empty()) options.script = script;
  if (!shots.empty()) options.shotsDir = shots;
  if (framesOption->count() > 0) options.frames = frames;
  options.seedGiven = seedOption->count() > 0;
  return options;
}

}  // namespace engine
