#include <spdlog/fmt/fmt.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <variant>

#include "engine/app/app_facts.h"
#include "engine/app/engine_host.h"
#include "engine/app/launch_options.h"
#include "engine/app/script/script_runner.h"
#include "engine/app/settings.h"
#include "engine/core/log.h"
#include "game/bot/bot_pilot.h"
#include "game/scenes/game_scenes.h"
#include "game/services/platform_services.h"
#include "game/app/game_settings.h"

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

void LoadSettings(engine::Settings& settings, const engine::LaunchOptions& options) {
  if (const auto file = options.configFile ? options.configFile : StandardSettingsFile()) settings.LoadFile(*file);
  settings.LoadEnvironment(environ);
}

std::filesystem::path DataFolder(const engine::LaunchOptions& options) {
  std::filesystem::path folder = options.dataDir ? *options.dataDir : engine::DefaultDataFolder();
  std::filesystem::create_directories(folder);
  return folder;
}

int Run(const engine::LaunchOptions& options, engine::Settings& settings) {
  LoadSettings(settings, options);
  game::ApplyGameSettings(settings);
  const std::filesystem::path dataDir = DataFolder(options);
  engine::Log::OpenFile(dataDir / "plunkfield.log");

  engine::EngineHost host({.headless = options.headless, .seed = options.seedGiven ? options.seed : 1, .dataDir = dataDir});
  game::PlatformServices services(host.GetRuntime(), settings, options.headless);
  std::unique_ptr<engine::ScriptRunner> script;
  if (options.script) {
    script = std::make_unique<engine::ScriptRunner>(host.GetRuntime(), engine::LoadScript(*options.script),
                                                    options.shotsDir ? *options.shotsDir : dataDir / "shots",
                                                    options.script->filename().string());
  }
  if (options.bot) host.GetRuntime().Scenes().PersistentScene().CreateObject("Bot").AddComponent<game::BotPilot>();
  game::RegisterGameScenes(host.GetRuntime().Scenes(), settings);
  host.GetRuntime().Scenes().LoadScene(0);
  const int64_t frames = host.Run(options.frames);
  engine::Log::Debug(fmt::format("Stopped after {} frames", frames));
  if (script && script->Failure()) {
    std::fprintf(stderr, "plunkfield: script failed: %s\n", script->Failure()->c_str());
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
    return Run(std::get<engine::LaunchOptions>(parsed), settings);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "plunkfield: %s\n", error.what());
    return 1;
  }
}
