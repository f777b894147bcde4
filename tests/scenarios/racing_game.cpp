/*
 * Prepares a folder for one headless game and then runs the program on another thread. The
 * constructor first writes the files the run will read, which are the preference store when a skin
 * is asked for, the config and the input script, and only then starts the run. The result comes
 * back through the future that Finish() waits on. The functions at the end return script text that
 * closes with a newline, so pieces can be joined as they are.
 */
#include "scenarios/racing_game.h"

#include <spdlog/fmt/fmt.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/prefs/preference_store.h"
#include "game/store/scrambled_prefs.h"

namespace scenarios {
namespace {

// A player who owns the skin `skin` and wears it, as the shop leaves the store.
void WearSkin(const std::filesystem::path& dataDir, game::AvatarVariation skin) {
  std::filesystem::create_directories(dataDir);
  auto store = engine::PreferenceStore::Open(dataDir / "prefs.sqlite");
  // The number goes into both entries, so they agree: skin 3 gives "AvatarUnlocked-3" = "1" and
  // "CurrentAvatarType" = "3".
  const auto kind = static_cast<int32_t>(skin);
  game::ScrambledWrite(*store, fmt::format("AvatarUnlocked-{}", kind), "1");
  game::ScrambledWrite(*store, "CurrentAvatarType", std::to_string(kind));
}

}  // namespace

RacingGame::RacingGame(std::string_view label, const test_support::ServerProcess& server, const std::string& script,
                       Keys keys, game::AvatarVariation skin, std::optional<uint16_t> relayPort,
                       std::chrono::seconds limit)
    : _folder(label, test_support::TempFolder::Keep::IfTheTestFailed) {
  if (skin != game::AvatarVariation::Ball) WearSkin(DataDir(), skin);
  // Both streams are temporaries, closed at the end of their statement, so the files are complete
  // before the run starts.
  std::ofstream(_folder / "config.toml") << fmt::format("relay.port = {}\naccounts.server_url = \"http://127.0.0.1:{}/\"\n",
                                                        relayPort.value_or(server.RelayPort()), server.Port());
  std::ofstream(_folder / "race.script") << script;
  std::vector<std::string> arguments{"--headless", "--real-time", "--data-dir", DataDir().string(),
                                     "--config", (_folder / "config.toml").string(), "--script",
                                     (_folder / "race.script").string(), "--shots", ShotsDir().string()};
  if (keys == Keys::Autopilot) arguments.emplace_back("--bot");
  // The lambda holds copies, so the thread never touches this object. The future of std::async
  // waits in its destructor, and _run is destroyed before _folder, so the folder outlives the run.
  _run = std::async(std::launch::async, [arguments, scratch = _folder.Path(), limit] {
    return RunPlunkfield(arguments, scratch, limit);
  });
}

std::string ToLobby() {
  return "wait 10\nclick StartButton\nwait 10\nclick TwoPlayersButton\nexpect-within 600 Connected\nwait 30\n";
}

std::string JoinTheRoom() { return "click JoinRoomButton\nwait 20\nclick RoomBtn0\n"; }

std::string UntilPlay() { return "expect-within 1800 Countdown shows 1\nwait 80\n"; }

}  // namespace scenarios
