#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <thread>

#include "wire/build_info.h"
#include "engine/core/log.h"
#include "server/http/http_front.h"
#include "server/relay/relay.h"
#include "server/stop_signals.h"

namespace {

const std::map<std::string, engine::LogLevel> kLogLevels = {{"debug", engine::LogLevel::Debug},
                                                            {"info", engine::LogLevel::Info},
                                                            {"warning", engine::LogLevel::Warning},
                                                            {"error", engine::LogLevel::Error}};

int Serve(const server::HttpFrontOptions& options, const server::RelayOptions& relayOptions) {
  server::HttpFront front(options);
  server::Relay relay(relayOptions);
  const server::StopSignals signals([&front, &relay](int) {
    relay.Stop();
    front.Stop();
  });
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
  server::HttpFrontOptions options;
  server::RelayOptions relayOptions;
  std::string logLevel = "info";
  app.add_option("--bind", options.bind, "Address to listen on")->capture_default_str();
  app.add_option("--port", options.port, "HTTP port; 0 picks a free one (printed as \"listening HOST:PORT\")")
      ->capture_default_str();
  app.add_option("--relay-port", relayOptions.port,
                 "UDP port of the room relay; 0 picks a free one (printed after \" relay \" on the first line)")
      ->capture_default_str();
  relayOptions.workers = std::max(1u, std::thread::hardware_concurrency());
  app.add_option("--relay-workers", relayOptions.workers,
                 "Relay workers, each with a thread and a UDP port of its own (--relay-port + i); default one per core")
      ->check(CLI::Range(1, 256));
  app.add_flag("--test-clock", options.testClock, "Serve POST /test/clock to set the server's clock (tests only)");
  app.add_option("--log-level", logLevel, "Lowest level logged to stderr; debug shows every request")
      ->check(CLI::IsMember(kLogLevels))
      ->capture_default_str();
  CLI11_PARSE(app, argc, argv);
  engine::Log::SetStderrLevel(kLogLevels.at(logLevel));
  try {
    relayOptions.bind = options.bind;
    return Serve(options, relayOptions);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "plunkfield-server: %s\n", error.what());
    return 1;
  }
}
