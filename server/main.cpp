#include <CLI/CLI.hpp>
#include <spdlog/fmt/fmt.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>

#include "wire/build_info.h"
#include "engine/core/log.h"
#include "server/http/http_front.h"
#include "server/http/open_file_limit.h"
#include "server/stop_signals.h"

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

int Serve(const server::HttpFrontOptions& options) {
  const uint64_t openFiles = server::RaiseOpenFileLimit();
  if (openFiles < options.serving.maxConnections + kFilesBesideConnections) {
    engine::Log::Warning(fmt::format("the open-file limit ({}) is below --http-max-connections ({}): once out of "
                                     "files the longest idle connections are closed for new ones",
                                     openFiles, options.serving.maxConnections));
  }
  server::HttpFront front(options);
  const server::StopSignals signals([&front](int) { front.Stop(); });
  front.Bind();
  // The first line of stdout is for the programs that start this one with --port 0.
  std::cout << "listening " << front.Address() << std::endl;
  front.Run();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"plunkfield-server: the online services of Plunkfield"};
  app.set_version_flag("--version", std::string("plunkfield-server ") + wire::kBuildVersion);
  server::HttpFrontOptions options;
  std::string logLevel = "info";
  app.add_option("--bind", options.bind, "Address to listen on")->capture_default_str();
  app.add_option("--port", options.port, "HTTP port; 0 picks a free one (printed as \"listening HOST:PORT\")")
      ->capture_default_str();
  app.add_flag("--test-clock", options.testClock, "Serve POST /test/clock to set the server's clock (tests only)");
  server::HttpLoopSettings& serving = options.serving;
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
  app.add_option("--log-level", logLevel, "Lowest level logged to stderr; debug shows every request")
      ->check(CLI::IsMember(kLogLevels))
      ->capture_default_str();
  CLI11_PARSE(app, argc, argv);
  serving.limits.requestTimeout = ToMilliseconds(requestSeconds);
  serving.limits.idleTimeout = ToMilliseconds(idleSeconds);
  engine::Log::SetStderrLevel(kLogLevels.at(logLevel));
  try {
    return Serve(options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "plunkfield-server: %s\n", error.what());
    return 1;
  }
}
