/*
 * Counts refused requests under one mutex in two ways: totals per kind, which are never reset, and
 * a window per peer, which is logged and dropped. Record fills both, Flush and FlushAll empty the
 * windows into the log, and LogTotals and Totals read the totals. Time moves only through the
 * caller's `now`, so a window that has run out stays until the next flush.
 */
#include "server/accounts/refusal_log.h"

#include <fmt/format.h>

#include "engine/core/log.h"

namespace server {

std::string_view RefusalKindName(RefusalKind kind) {
  switch (kind) {
    case RefusalKind::BadRequest: return "400 bad request";
    case RefusalKind::TooLarge: return "413 too large";
    case RefusalKind::AddressRate: return "429 address rate";
    case RefusalKind::AccountFailures: return "429 failed password checks on the account";
    case RefusalKind::WrongPassword: return "401 wrong password";
    case RefusalKind::StorageDown: return "503 storage unavailable";
    case RefusalKind::WrongCredential: return "401/403 push token missing or not the device's";
  }
  return "unknown";
}

std::string_view RefusalKindLabel(RefusalKind kind) {
  switch (kind) {
    case RefusalKind::BadRequest: return "bad-request";
    case RefusalKind::TooLarge: return "too-large";
    case RefusalKind::AddressRate: return "address-rate";
    case RefusalKind::AccountFailures: return "account-failures";
    case RefusalKind::WrongPassword: return "wrong-password";
    case RefusalKind::StorageDown: return "storage-down";
    case RefusalKind::WrongCredential: return "wrong-credential";
  }
  return "unknown";
}

RefusalLog::RefusalLog(std::chrono::seconds interval, size_t maxPeers) : _interval(interval), _maxPeers(maxPeers) {}

void RefusalLog::Record(const std::string& peer, RefusalKind kind, Clock::time_point now) {
  const std::lock_guard lock(_mutex);
  // The kind's number is the index, so kRefusalKindCount must cover every enumerator or the counts
  // are written out of bounds.
  const size_t index = static_cast<size_t>(kind);
  ++_totals[index];
  auto window = _windows.find(peer);
  if (window == _windows.end()) {
    const bool room = _windows.size() < _maxPeers;
    // With room for 2 peers, a and b get windows of their own while c and d share the kOtherPeers
    // one, so the map can hold 3 entries. try_emplace leaves a shared window that is already there
    // as it is, with its start and counts.
    window = _windows.try_emplace(room ? peer : std::string(kOtherPeers), Window{.start = now}).first;
  }
  ++window->second.counts[index];
}

void RefusalLog::Flush(Clock::time_point now) {
  const std::lock_guard lock(_mutex);
  for (auto window = _windows.begin(); window != _windows.end();) {
    if (now - window->second.start < _interval) {
      ++window;
      continue;
    }
    LogWindow(window->first, window->second);
    // erase returns the next entry, so the loop advances by hand only when it keeps a window.
    window = _windows.erase(window);
  }
}

void RefusalLog::FlushAll() {
  const std::lock_guard lock(_mutex);
  for (const auto& [peer, window] : _windows) LogWindow(peer, window);
  _windows.clear();
}

void RefusalLog::LogTotals() const {
  const std::lock_guard lock(_mutex);
  std::string totals;
  for (size_t index = 0; index < kRefusalKindCount; ++index) {
    if (_totals[index] == 0) continue;
    // Kinds come out in enum order, for example "400 bad request: 3, 401 wrong password: 1".
    totals += fmt::format("{}{}: {}", totals.empty() ? "" : ", ", RefusalKindName(static_cast<RefusalKind>(index)),
                          _totals[index]);
  }
  if (!totals.empty()) engine::Log::Info("account requests refused since the start: " + totals);
}

std::array<uint64_t, kRefusalKindCount> RefusalLog::Totals() const {
  const std::lock_guard lock(_mutex);
  return _totals;
}

// Runs with _mutex already held by the caller and must not lock it again, since std::mutex is not
// recursive.
void RefusalLog::LogWindow(const std::string& peer, const Window& window) const {
  for (size_t index = 0; index < kRefusalKindCount; ++index) {
    const uint64_t count = window.counts[index];
    if (count == 0) continue;
    engine::Log::Warning(fmt::format("refused {} request{} from {} ({}) in the last {} s", count, count == 1 ? "" : "s",
                                     peer, RefusalKindName(static_cast<RefusalKind>(index)), _interval.count()));
  }
}

}  // namespace server
