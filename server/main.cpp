#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "wire/build_info.h"
#include "engine/core/log.h"
#include "server/accounts/account_request.h"
#include "server/accounts/account_service.h"
#include "server/ads/ad_service.h"
#include "server/data_folder.h"
#include "server/games/games_service.h"
#include "server/games/games_store.h"
#include "server/http/http_front.h"
#include "server/http/open_file_limit.h"
#include "server/metrics/account_metrics.h"
#include "server/metrics/metrics_route.h"
#include "server/metrics/relay_health.h"
#include "server/metrics/relay_metrics.h"
#include "server/push/push_service.h"
#include "server/push/push_store.h"
#include "server/relay/relay.h"
#include "server/stop_signals.h"
#include "server/storage/account_store.h"
#include "server/storage/database_url.h"

namespace {

const std::map<std::string, engine::LogLevel> kLogLevels = {{"debug", engine::LogLevel::Debug},
                                                            {"info", engine::LogLevel::Info},
                                                            {"warning", engine::LogLevel::Warning},
                                                            {"error", engine::LogLevel::Error}};

// Descriptors the server holds beside its client connections: listening socket, epoll, logs, storage.
constexpr uint64_t kFilesBesideConnections = 64;

std::chrono::milliseconds ToMilliseconds(double seconds) {
  return std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000.0));
}

struct AccountSettings {
  std::filesystem::path dataFolder;  // empty: the default one
  std::string databaseUrl;           // empty: SQLite in the data folder; a secret otherwise
  server::AccountServiceOptions service;
  server::GamesServiceOptions games;
};

std::filesystem::path DataFolder(const AccountSettings& settings) {
  return settings.dataFolder.empty() ? server::DefaultDataFolder() : settings.dataFolder;
}

std::unique_ptr<server::AccountStore> OpenStore(const AccountSettings& settings) {
  if (!settings.databaseUrl.empty()) {
    engine::Log::Info("accounts on PostgreSQL at " + server::RedactPassword(settings.databaseUrl));
    return server::OpenAccountStore({}, settings.databaseUrl);
  }
  const std::filesystem::path folder = DataFolder(settings);
  engine::Log::Info("accounts on SQLite in " + folder.string());
  return server::OpenAccountStore(folder, "");
}

int Serve(const server::HttpFrontOptions& options, const AccountSettings& accountSettings,
          const server::RelayOptions& relayOptions, const server::AdServiceOptions& adOptions) {
  const uint64_t openFiles = server::RaiseOpenFileLimit();
  if (openFiles < options.serving.maxConnections + kFilesBesideConnections) {
    engine::Log::Warning(fmt::format("the open-file limit ({}) is below --http-max-connections ({}): once out of "
                                     "files the longest idle connections are closed for new ones",
                                     openFiles, options.serving.maxConnections));
  }
  server::HttpFront front(options);
  server::Relay relay(relayOptions);
  const server::StopSignals signals([&front, &relay](int) {
    relay.Stop();
    front.Stop();
  });
  const std::unique_ptr<server::AccountStore> store = OpenStore(accountSettings);
  server::AccountService accounts(*store, accountSettings.service);
  accounts.AddRoutes(front);
  server::AdService ads(adOptions);
  ads.AddRoutes(front);
  std::filesystem::create_directories(DataFolder(accountSettings));
  server::GamesStore gamesStore(DataFolder(accountSettings) / "games.sqlite");
  server::GamesService games(gamesStore, server::AchievementCatalog::Default(), accountSettings.games);
  games.AddRoutes(front);
  server::PushStore pushStore(DataFolder(accountSettings) / "push.sqlite");
  server::PushService push(pushStore, front.Clock(), {});
  push.AddRoutes(front);
  front.OnRefusal([&accounts](const std::string& peer, int status) { accounts.CountFrontRefusal(peer, status); });
  // Both outlive the front's serving, which ends before they go.
  server::AddMetricsRoute(front, {std::make_shared<server::RelayMetrics>(relay), std::make_shared<server::AccountMetrics>(accounts)});
  front.AddHealthReport("relay", [&relay] { return server::RelayHealth(relay); });
  front.Bind();
  relay.Start();
  // The first line of stdout is for the programs that start this one with --port 0 --relay-port 0.
  std::cout << "listening " << front.Address() << " relay " << relay.Address() << std::endl;
  front.Run();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"plunkfield-server: the online services of Plunkfield"};
  app.set_version_flag("--version", std::string("plunkfield-server ") + wire::kBuildVersion);
  server::HttpFrontOptions frontOptions;
  // No route takes more than an account request.
  frontOptions.serving.limits.maxBodyBytes = server::AccountLimits::kMaxBodyBytes;
  AccountSettings accountSettings;
  server::RelayOptions relayOptions;
  std::string logLevel = "info";
  app.add_option("--bind", frontOptions.bind, "Address to listen on")->capture_default_str();
  app.add_option("--port", frontOptions.port, "HTTP port; 0 picks a free one (printed as \"listening HOST:PORT\")")
      ->capture_default_str();
  app.add_option("--relay-port", relayOptions.port,
                 "UDP port of the room relay; 0 picks a free one (printed after \" relay \" on the first line)")
      ->capture_default_str();
  app.add_flag("--test-clock", frontOptions.testClock, "Serve POST /test/clock to set the server's clock (tests only)");
  server::HttpLoopSettings& serving = frontOptions.serving;
  double requestSeconds = std::chrono::duration<double>(serving.limits.requestTimeout).count();
  double idleSeconds = std::chrono::duration<double>(serving.limits.idleTimeout).count();
  app.add_option("--http-request-timeout", requestSeconds,
                 "Seconds a client has to send one whole request (headers and body)")
      ->check(CLI::Range(0.1, 3600.0))
      ->capture_default_str();
  app.add_option("--http-idle-timeout", idleSeconds, "Seconds a connection may wait between requests")
      ->check(CLI::Range(0.1, 3600.0))
      ->capture_default_str();
  app.add_option("--http-max-connections", serving.maxConnections,
                 "Open connections at most; beyond it the longest idle one is closed")
      ->check(CLI::Range(1, 1'000'000))
      ->capture_default_str();
  app.add_option("--http-max-connections-per-address", serving.maxConnectionsPerPeer,
                 "Open connections from one client address at most")
      ->check(CLI::Range(1, 1'000'000))
      ->capture_default_str();
  app.add_option("--http-workers", serving.workerThreads, "Threads that run request handlers")
      ->check(CLI::Range(1, 256))
      ->capture_default_str();
  relayOptions.workers = std::max(1u, std::thread::hardware_concurrency());
  app.add_option("--relay-workers", relayOptions.workers,
                 "Relay workers, each with a thread and a UDP port of its own (--relay-port + i); default one per core")
      ->check(CLI::Range(1, 256));
  app.add_option("--log-level", logLevel, "Lowest level logged to stderr; debug shows every request")
      ->check(CLI::IsMember(kLogLevels))
      ->capture_default_str();
  app.add_option("--data-dir", accountSettings.dataFolder,
                 "Folder of the server's files (created), among them accounts.sqlite; by default "
                 "$XDG_DATA_HOME/plunkfield-server or ~/.local/share/plunkfield-server");
  // The URL may hold a password: --help shows "(secret)" in place of any value, and no log shows it.
  app.add_option("--accounts-database-url", accountSettings.databaseUrl,
                 "PostgreSQL connection URL (postgresql://user:password@host/database) for the accounts; "
                 "without it they are kept in SQLite in the data folder")
      ->envname("PLUNKFIELD_SERVER_ACCOUNTS_DATABASE_URL")
      ->option_text("URL (secret)");
  app.add_option("--accounts-requests-per-second", accountSettings.service.requestsPerSecondPerAddress,
                 "Account requests one address may make each second, in bursts of up to three seconds' worth")
      ->check(CLI::Range(0.01, 1e9))
      ->capture_default_str();
  server::AdServiceOptions adOptions;
  app.add_flag("--ads-no-fill", adOptions.noFill, "Answer every advert request with no fill (for tests)");
  app.add_option("--ads-requests-per-second", adOptions.requestsPerSecondPerDevice,
                 "Advert requests one device may make each second, in bursts of up to three seconds' worth")
      ->check(CLI::Range(0.01, 1e9))
      ->capture_default_str();
  app.add_option("--games-requests-per-second", accountSettings.games.requestsPerSecondPerDevice,
                 "Games-service requests one device may make each second, in bursts of up to three seconds' worth")
      ->check(CLI::Range(0.01, 1e9))
      ->capture_default_str();
  CLI11_PARSE(app, argc, argv);
  serving.limits.requestTimeout = ToMilliseconds(requestSeconds);
  serving.limits.idleTimeout = ToMilliseconds(idleSeconds);
  engine::Log::SetStderrLevel(kLogLevels.at(logLevel));
  try {
    relayOptions.bind = frontOptions.bind;
    return Serve(frontOptions, accountSettings, relayOptions, adOptions);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "plunkfield-server: %s\n", error.what());
    return 1;
  }
}
