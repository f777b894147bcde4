#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "server/accounts/account_request.h"
#include "server/accounts/credential_cache.h"
#include "server/accounts/password_hasher.h"
#include "server/accounts/rate_limiter.h"
#include "server/accounts/refusal_log.h"
#include "server/http/http_front.h"
#include "server/http/http_request.h"
#include "server/http/http_response.h"
#include "server/storage/account_store.h"

namespace server {

struct AccountServiceOptions {
  // Every account request of one address, in bursts of up to three seconds' worth; a device's read
  // loop asks once every few seconds.
  double requestsPerSecondPerAddress = 20;
  // Failed password checks on one account: ten, then one a minute.
  RateLimit failedChecksPerAccount{.burst = 10, .perSecond = 1.0 / 60};
  size_t maxLimitedKeys = 100'000;
  std::ptrdiff_t maxHashesAtOnce = 4;
  size_t cachedCredentials = 10'000;
  std::chrono::seconds refusalLogInterval{10};
  size_t maxLoggedPeers = 1'000;
};

// The account service: log in, register, read and write an account's one data text, as JSON over
// HTTP (the routes, bodies and answers are in README.md's "Account service"). Passwords are kept
// only as Argon2id hashes; requests are limited per address, failed password checks per account,
// and every refusal is counted and logged by the refusal log. Handlers are thread-safe. A thread
// of its own writes the refusal log out once a second; it goes, writing out the rest and the
// totals since the start, with the service.
class AccountService {
 public:
  AccountService(AccountStore& store, AccountServiceOptions options);
  ~AccountService();
  AccountService(const AccountService&) = delete;
  AccountService& operator=(const AccountService&) = delete;

  void AddRoutes(HttpFront& front);
  // Counts a request `front` refused before it reached a route (its HttpRefusalHook), so the
  // refusal log sees every refused request, not only the ones that reached the service.
  void CountFrontRefusal(const std::string& peer, int status);
  // Requests refused since the start, by kind (see RefusalLog::Totals).
  std::array<uint64_t, kRefusalKindCount> RefusalTotals() const { return _refusals.Totals(); }

 private:
  using Clock = std::chrono::steady_clock;
  using Operation = HttpResponse (AccountService::*)(const HttpRequest&, const AccountRequest&, Clock::time_point);

  // The steps every route shares: the address limit, the body's checks, storage failures.
  HttpResponse Serve(const HttpRequest& request, AccountRequest::Fields fields, Operation operation);
  HttpResponse DoLogin(const HttpRequest& request, const AccountRequest& account, Clock::time_point now);
  HttpResponse DoRegister(const HttpRequest& request, const AccountRequest& account, Clock::time_point now);
  HttpResponse DoReadData(const HttpRequest& request, const AccountRequest& account, Clock::time_point now);
  HttpResponse DoWriteData(const HttpRequest& request, const AccountRequest& account, Clock::time_point now);

  // The stored account when the password is right; otherwise the answer to give instead.
  struct Authentication {
    std::optional<StoredAccount> account;
    HttpResponse refusal;
  };
  Authentication Authenticate(const HttpRequest& request, const AccountRequest& account, Clock::time_point now);
  HttpResponse Refuse(const std::string& peer, RefusalKind kind, HttpResponse response, Clock::time_point now);
  void WriteRefusalLog();

  AccountStore& _store;
  PasswordHasher _hasher;
  CredentialCache _verified;
  RateLimiter _perAddress;
  RateLimiter _failedChecks;
  RefusalLog _refusals;
  RateLimiter _storageErrorLines;  // one key: how often a storage failure's cause is logged
  std::mutex _stopMutex;
  std::condition_variable _stopChanged;
  bool _stopping = false;
  std::thread _refusalWriter;
};

}  // namespace server
