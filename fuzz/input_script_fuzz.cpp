// The input script reader (--script). A script is taken whole or refused with a message naming the
// file and the line; every command taken comes from a later line than the one before and carries
// only numbers a run can use: whole frame counts from 0, finite seconds from 0, finite points.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/app/script/script_command.h"
#include "fuzz_expect.h"

namespace {

constexpr const char* kSource = "script.txt";

bool IsUsable(const engine::ScriptCommand& command) {
  return command.frames >= 0 && std::isfinite(command.seconds) && command.seconds >= 0 &&
         std::isfinite(command.point.x) && std::isfinite(command.point.y);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<engine::ScriptCommand> commands;
  try {
    commands = engine::ParseScript(text, kSource);
  } catch (const engine::ScriptError& error) {
    FuzzExpectNamedRefusal(error.what(), std::string(kSource) + ":");
    return 0;
  }
  int32_t lastLine = 0;
  for (const engine::ScriptCommand& command : commands) {
    FuzzExpect(command.line > lastLine, "commands come from later and later lines");
    FuzzExpect(IsUsable(command), "a command carries only usable numbers");
    lastLine = command.line;
  }
  return 0;
}
