#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <string_view>

#include "game/shared/player_avatar.h"
#include "scenarios/program_run.h"
#include "scenarios/race_log.h"
#include "support/server_process.h"
#include "support/temp_folder.h"

namespace scenarios {

constexpr const char* kCreatedPrefix = "Create Room Queued status: True, ID: ";

// One headless game paced to real time, with its own data folder, settings pointing at `server`
// (or at `relayPort` in its stead, for a relay reached through something else), an input script
// that leads it through the menus, unless told otherwise the autopilot at the keys, and the ball in
// the skin `skin`. It is stopped when it runs past `limit`.
class RacingGame {
 public:
  enum class Keys { Autopilot, Untouched };

  RacingGame(std::string_view label, const test_support::ServerProcess& server, const std::string& script,
             Keys keys = Keys::Autopilot, game::AvatarVariation skin = game::AvatarVariation::Ball,
             std::optional<uint16_t> relayPort = std::nullopt,
             std::chrono::seconds limit = std::chrono::seconds(120));

  std::filesystem::path DataDir() const { return _folder / "data"; }
  std::filesystem::path ShotsDir() const { return _folder / "shots"; }
  ProgramResult Finish() { return _run.get(); }
  RaceLog Log() const { return RaceLog(DataDir()); }

 private:
  test_support::TempFolder _folder;
  std::future<ProgramResult> _run;
};

// Script steps. Into the online lobby, connected.
std::string ToLobby();
// From the lobby into the room that the other game made.
std::string JoinTheRoom();
// After the countdown ended, the game starts for both.
std::string UntilPlay();

}  // namespace scenarios
