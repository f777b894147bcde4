#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace server {

enum class RefusalKind {
  BadRequest,       // 400; also the front's 411 for a chunked body
  TooLarge,         // 413; also the front's 414 and 431 for a target or headers over their limit
  AddressRate,      // 429, the peer's own limit
  AccountFailures,  // 429, too many failed password checks on the account
  WrongPassword,    // 401
  StorageDown,      // 503
  WrongCredential,  // 401 or 403, a device's push token missing or not the player id's
};
inline constexpr size_t kRefusalKindCount = 7;

std::string_view RefusalKindName(RefusalKind kind);
// The same as a metric label: "bad-request", "address-rate", ...
std::string_view RefusalKindLabel(RefusalKind kind);

// Counts the requests the account service refuses, in total by kind and per peer, and logs them
// once per peer and interval rather than once per request, so a flood cannot flood the log:
//   refused 37 requests from 203.0.113.9 (429 address rate) in the last 10 s
// A peer's interval starts at its first refusal; Flush logs the intervals that have run out. At
// most `maxPeers` peers are told apart at a time; the rest are counted as "other peers". The caller
// passes the time, so tests step it by hand. Thread-safe.
class RefusalLog {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::string_view kOtherPeers = "other peers";

  RefusalLog(std::chrono::seconds interval, size_t maxPeers);

  void Record(const std::string& peer, RefusalKind kind, Clock::time_point now);
  // Logs and forgets each peer whose interval started at least `interval` before `now`.
  void Flush(Clock::time_point now);
  // Logs and forgets every peer, at shut-down.
  void FlushAll();

  // One line of every kind's total so far, when anything was refused.
  void LogTotals() const;
  // Every kind's total so far, indexed by the kind's number.
  std::array<uint64_t, kRefusalKindCount> Totals() const;

 private:
  struct Window {
    Clock::time_point start;
    std::array<uint64_t, kRefusalKindCount> counts{};
  };
  void LogWindow(const std::string& peer, const Window& window) const;

  std::chrono::seconds _interval;
  size_t _maxPeers;
  mutable std::mutex _mutex;
  std::map<std::string, Window> _windows;
  std::array<uint64_t, kRefusalKindCount> _totals{};
};

}  // namespace server
