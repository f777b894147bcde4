#pragma once

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// What the command line asked for.
struct LaunchOptions {
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::filesystem::path> configFile;
  uint64_t seed = 0;
  bool seedGiven = false;
  bool headless = false;
  // Headless on the steady clock at 60 frames a second, for runs that meet other processes in real time.
  bool realTime = false;
  std::optional<int64_t> frames;
  std::optional<std::filesystem::path> script;
  std::optional<std::filesystem::path> shotsDir;
  bool bot = false;
};

// The command line was handled completely (--help, --version, or an error already printed); the
// program should exit with this code.
struct LaunchExit {
  int code = 0;
};

// Parses `plunkfield [options]`. `settingsHelp` is appended to --help (the settings and their
// environment variables). Prints help and version to `out` and errors to `err` itself. Refused,
// naming the option: an empty folder or file name; a seed that is not 0 to 2^64 - 1 or a frame
// count that is not 1 to kMaxFrames, each written in decimal digits only (no sign, no exponent).
std::variant<LaunchOptions, LaunchExit> ParseLaunchOptions(int argc, const char* const* argv,
                                                           const std::string& settingsHelp,
                                                           std::ostream& out = std::cout,
                                                           std::ostream& err = std::cerr);

}  // namespace engine
