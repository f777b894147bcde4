/*
 * Builds the workers around one shared directory and seat book, and starts and stops them as a
 * group. Calls that ask for a single address or port are answered by the first worker, so at least
 * one is made even when the options say 0.
 */
#include "server/relay/relay.h"

#include <algorithm>

#include "server/relay/relay_worker.h"

namespace server {

Relay::Relay(RelayOptions options)
    : _options(std::move(options)), _directory(std::max<size_t>(_options.workers, 1)) {
  const size_t count = std::max<size_t>(_options.workers, 1);
  for (size_t i = 0; i < count; ++i) {
    RelayOptions own = _options;
    // Port 28081 with 3 workers gives 28081, 28082 and 28083. Port 0 is passed on unchanged, so
    // that each worker gets a free port of its own.
    own.port = _options.port == 0 ? 0 : static_cast<uint16_t>(_options.port + i);
    _workers.push_back(std::make_unique<RelayWorker>(i, own, _directory, _seats));
  }
}

// Defaulted here because the unique_ptr elements need RelayWorker complete. The workers are
// declared after the directory and seats, so they are joined before those are destroyed.
Relay::~Relay() = default;

void Relay::Start() {
  // Every address is in the directory before any worker can offer a seat on another.
  for (auto& worker : _workers) _ports.push_back(worker->Bind());
  for (auto& worker : _workers) worker->RunOnThread();
}

void Relay::Stop() {
  for (auto& worker : _workers) worker->Stop();
}

std::string Relay::Address() const {
  return _workers.front()->Address();
}

uint16_t Relay::Port() const {
  return _ports.empty() ? 0 : _ports.front();
}

const RelayCounters& Relay::Counters(size_t worker) const {
  return _workers.at(worker)->Counters();
}

}  // namespace server
