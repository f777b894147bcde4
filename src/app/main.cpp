/*
 * Starts the game from the command line and turns the outcome into an exit code: 0 for a finished
 * run, 3 for a failed script, 1 for an exception caught around the run, or the option parser's
 * own. Settings are defined before parsing, since the parser takes their description, then loaded
 * and moved into the app.
 */
#include <spdlog/fmt/fmt.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <variant>

#include "engine/app/launch_options.h"
#include "engine/app/settings.h"
#include "engine/core/log.h"
#include "game/app/app.h"
#include "game/app/game_settings.h"

// POSIX leaves it to the program to declare this null-terminated array.
extern char** environ;

namespace {

// The standard settings file, when there is a home to look in and the file exists.
std::optional<std::filesystem::path> StandardSettingsFile() {
  try {
    const auto standard = engine::DefaultSettingsFile();
    if (std::filesystem::exists(standard)) return standard;
  } catch (const engine::SettingsError&) {
    // Neither XDG_CONFIG_HOME nor HOME: there is no standard file to read.
  }
  return std::nullopt;
}

// A file named in the options replaces the standard one and goes to LoadFile without a check that
// it exists.
void LoadSettings(engine::Settings& settings, const engine::LaunchOptions& options) {
  if (const auto file = options.configFile ? options.configFile : StandardSettingsFile()) settings.LoadFile(*file);
  settings.LoadEnvironment(environ);
}

int Run(const engine::LaunchOptions& options, engine::Settings settings) {
  LoadSettings(settings, options);
  // Without a given seed each run gets seed 1, not a random one.
  game::App app({.headless = options.headless,
                 .seed = options.seedGiven ? options.seed : 1,
                 .dataDir = options.dataDir,
                 .realTime = options.realTime,
                 .logToFile = true,
                 .bot = options.bot,
                 .script = options.script,
                 .shotsDir = options.shotsDir},
                std::move(settings));
  app.Start();
  const int64_t frames = app.Run(options.frames);
  engine::Log::Debug(fmt::format("Stopped after {} frames", frames));
  // The app may have no script, so the pointer is tested before its failure is asked for.
  if (app.Script() && app.Script()->Failure()) {
    std::fprintf(stderr, "plunkfield: script failed: %s\n", app.Script()->Failure()->c_str());
    return 3;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  engine::Settings settings;
  game::DefineGameSettings(settings);
  const auto parsed = engine::ParseLaunchOptions(argc, argv, settings.Describe());
  if (const auto* exit = std::get_if<engine::LaunchExit>(&parsed)) return exit->code;
  try {
    return Run(std::get<engine::LaunchOptions>(parsed), std::move(settings));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "plunkfield: %s\n", error.what());
    return 1;
  }
}
