#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace scenarios {

struct ProgramResult {
  std::optional<int> exitCode;  // empty when it did not exit by itself in time (it was then killed)
  std::string output;           // stdout and stderr, interleaved as written
};

// Runs the plunkfield program built beside the test programs (<build>/tests/x -> <build>/plunkfield)
// with `arguments`, headless drivers for SDL, and waits up to `limit`. `scratch` takes the captured
// output. Throws std::runtime_error when the program cannot be started.
ProgramResult RunPlunkfield(const std::vector<std::string>& arguments, const std::filesystem::path& scratch,
                            std::chrono::seconds limit = std::chrono::seconds(60));

}  // namespace scenarios
