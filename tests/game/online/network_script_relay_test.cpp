// The whole game online over the relay link that App gives its multiplayer service: against a real
// plunkfield-server, and against a port where nothing answers.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/app/settings.h"
#include "game/online/account_settings.h"
#include "game/online/network_script.h"
#include "platform/net/relay_link_settings.h"
#include "support/game_session.h"
#include "support/server_process.h"
#include "support/silent_udp_port.h"
#include "support/temp_folder.h"

namespace {

using platform::RelayLinkSettings;
using test_support::GameSession;
using test_support::ServerProcess;

// Frames enough for a few seconds of real time, however quick the headless frames are.
constexpr int64_t kManyFrames = 200000;

// Gives the environment variable name for a settings key, so a test can hand GameSession its
// overrides as pairs of name and value.
std::string Env(const char* key) { return engine::Settings::EnvironmentName(key); }

TEST(NetworkScriptRelayTest, AnOnlineConnectReachesTheRelayAndTheLobby) {
  if (!ServerProcess::ProgramExists()) GTEST_SKIP() << ServerProcess::ProgramPath() << " is not built";
  test_support::TempFolder folder("relay-game");
  ServerProcess server({"--data-dir", folder.Path().string()}, folder.Path() / "server.log");
  // Built after the server, because the relay port and the account URL are both taken from it.
  GameSession session(1, {},
                      {{Env(RelayLinkSettings::kPortKey), std::to_string(server.RelayPort())},
                       {Env(game::AccountSettings::kServerUrlKey), server.Url("/")}});
  game::NetworkScript::Instance()->DoConnect(false);
  ASSERT_TRUE(session.RunUntil([&] { return session.Log().Contains("Connected"); }, kManyFrames))
      << "the game never connected to the relay";
  // The script is never told to join here, so reaching the lobby shows that it follows from the
  // connection alone.
  EXPECT_TRUE(session.RunUntil([&] { return session.Services().Multiplayer().InLobby(); }, kManyFrames))
      << "a ready online connection joins the lobby";
  EXPECT_FALSE(session.Log().Contains("Disconnected"));
}

TEST(NetworkScriptRelayTest, AnUnreachableRelayEndsInDisconnected) {
  // Declared before the session, so the port stays held until the session has been destroyed.
  const test_support::SilentUdpPort silent;
  // The short connect timeout lets the attempt give up well within the frames that RunUntil may
  // use.
  GameSession session(1, {},
                      {{Env(RelayLinkSettings::kPortKey), std::to_string(silent.Port())},
                       {Env(RelayLinkSettings::kConnectTimeoutKey), "0.5"}});
  game::NetworkScript::Instance()->DoConnect(false);
  ASSERT_TRUE(session.RunUntil([&] { return session.Log().Contains("Disconnected"); }, kManyFrames))
      << "the connect never gave up";
  // Holds although "Disconnected" was logged: that word has a small c inside, so a case-sensitive
  // search for "Connected" does not match it.
  EXPECT_FALSE(session.Log().Contains("Connected"));
  EXPECT_FALSE(session.Services().Multiplayer().IsConnected());
}

}  // namespace
